// file_place_web.cpp -- the steps of keeping a file in the browser's file systems, which keep
// nothing back to write out (the page's lives in memory, node's writes straight through), know
// neither a rename that refuses nor a second name, and are written by one run at a time
#include "runner/file_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

// Emscripten's own fsync, built to wait, looks for a mount node's raw files do not have.
bool SyncFile(int)
{
    return true;
}

bool SyncFolder(const std::string &)
{
    return true;
}

// The name is claimed first, and only the claim is then replaced: the page has one thread.
bool RenameIfFree(const std::string &aside, const std::string &path)
{
    int claim = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (claim < 0)
        return false;
    close(claim);
    if (std::rename(aside.c_str(), path.c_str()) == 0)
        return true;
    int why = errno;
    unlink(path.c_str());
    errno = why;
    return false;
}

// The page's files are its own run's alone.
bool LockFile(int)
{
    return true;
}

// The page's files are its own run's alone, so the name is the file's while it is there. The
// descriptor cannot say otherwise: emscripten's fstat looks the file up again by the name it was
// opened under, which the file no longer has once it is renamed.
bool IsFileAt(int, const std::string &path)
{
    struct stat named = {};
    return stat(path.c_str(), &named) == 0;
}
