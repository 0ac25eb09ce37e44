// file_place.cpp -- the steps of keeping a file on the desktop's file systems: a rename that
// refuses to replace is one step the file system checks, so a file made meanwhile is kept
#include "runner/file_place.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool SyncFile(int file)
{
    return fsync(file) == 0;
}

bool SyncFolder(const std::string &folder)
{
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    bool synced = SyncFile(dir);
    int why = errno;
    close(dir);
    errno = why;
    return synced;
}

bool RenameIfFree(const std::string &aside, const std::string &path)
{
    if (renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot rename so still makes a second name only where none is.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (link(aside.c_str(), path.c_str()) != 0)
        return false;
    unlink(aside.c_str());
    return true;
}

// flock rather than a record lock: it belongs to the opening, so reading the file through
// another descriptor (a part file's frames counted) does not let it go.
bool LockFile(int file)
{
    while (flock(file, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        return errno != EWOULDBLOCK;
    }
    return true;
}

bool IsFileAt(int file, const std::string &path)
{
    struct stat opened = {};
    struct stat named = {};
    return fstat(file, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}
