// file_place.cpp -- a file written aside made to last and given its name, in one step the file
// system checks, so that a file made meanwhile by another is never replaced
#include "runner/file_place.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

bool SyncFile(int file)
{
    return fsync(file) == 0;
}

bool LinkInPlace(const std::string &aside, const std::string &path)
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
