// file_keeper.cpp -- files the program writes for the player, made whole and to last: claimed
// under a new name, written, synced, and only then given the name they are kept under
#include "runner/file_keeper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

// Names tried beside a file before giving up: each taken one is another run's or thread's.
const int ASIDE_TRIES = 100;

std::string FolderOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A hidden name in path's folder that no other process, nor another thread of this one, makes
// at the same time: the screenshots are saved on their own thread and, when it is busy, on the
// game's. A name left by a killed run is passed over, as the claim refuses it.
std::string AsideName(const std::string &path, int attempt)
{
    size_t thread = std::hash<std::thread::id>()(std::this_thread::get_id());
    char name[64];
    std::snprintf(name, sizeof name, "/.zaf-%ld-%zx-%d.tmp", (long)getpid(), thread, attempt);
    return FolderOf(path) + name;
}

// A file replaced keeps its permissions: a settings file made private stays private. Only the
// permission bits: set-user and set-group bits do not carry over to a file of another making.
bool KeepPermissions(const std::string &path, const std::string &aside)
{
    struct stat replaced = {};
    if (stat(path.c_str(), &replaced) != 0 || !S_ISREG(replaced.st_mode))
        return true;
    return chmod(aside.c_str(), replaced.st_mode & 0777) == 0;
}

} // namespace

int ClaimFile(const std::string &path, mode_t mode)
{
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

bool WriteAll(int file, const void *bytes, size_t size)
{
    const char *at = static_cast<const char *>(bytes);
    size_t done = 0;
    while (done < size) {
        ssize_t wrote = write(file, at + done, size - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote == 0)
            errno = ENOSPC; // no room, and no reason given
        if (wrote <= 0)
            return false;
        done += (size_t)wrote;
    }
    return true;
}

bool SyncFolderOf(const std::string &path)
{
    return SyncFolder(FolderOf(path));
}

int ClaimAside(const std::string &path, std::string *aside, mode_t mode)
{
    for (int attempt = 0; attempt < ASIDE_TRIES; attempt++) {
        std::string name = AsideName(path, attempt);
        int file = ClaimFile(name, mode);
        if (file >= 0) {
            *aside = name;
            return file;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool WriteAside(const std::string &path, const void *bytes, size_t size, std::string *aside,
                mode_t mode)
{
    std::string name;
    int file = ClaimAside(path, &name, mode);
    if (file < 0)
        return false;
    bool written = WriteAll(file, bytes, size) && SyncFile(file);
    int why = errno;
    // A delayed write error may show only when the file is closed.
    if (close(file) != 0 && written) {
        written = false;
        why = errno;
    }
    if (!written) {
        unlink(name.c_str());
        errno = why;
        return false;
    }
    *aside = name;
    return true;
}

bool PutInPlace(const std::string &aside, const std::string &path, Placing how)
{
    if (how == Placing::REPLACING) {
        if (!KeepPermissions(path, aside) || std::rename(aside.c_str(), path.c_str()) != 0)
            return false;
    } else if (!RenameIfFree(aside, path)) {
        return false;
    }
    SyncFolderOf(path);
    return true;
}

bool WriteFileAside(const std::string &path, const void *bytes, size_t size, Placing how,
                    mode_t mode)
{
    std::string aside;
    if (!WriteAside(path, bytes, size, &aside, mode))
        return false;
    if (PutInPlace(aside, path, how))
        return true;
    int why = errno;
    unlink(aside.c_str());
    errno = why;
    return false;
}
