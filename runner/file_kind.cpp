// file_kind.cpp -- what kind of file a path names, so that nothing waits on a FIFO or a device
#include "runner/file_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

const char *WhyNotRegular(unsigned mode)
{
    if (S_ISREG(mode))
        return nullptr;
    return S_ISDIR(mode) ? "is a directory" : "not a regular file";
}

int OpenRegularForReading(const std::string &path, std::string *error)
{
    // O_NONBLOCK lets a FIFO open at once; a regular file reads the same with it.
    int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        *error = path + ": cannot open: " + std::strerror(errno);
        return -1;
    }
    struct stat about = {};
    if (fstat(file, &about) != 0) {
        *error = path + ": cannot open: " + std::strerror(errno);
        close(file);
        return -1;
    }
    if (const char *why = WhyNotRegular(about.st_mode)) {
        *error = path + ": " + why;
        close(file);
        return -1;
    }
    return file;
}

bool MayWriteRegular(const std::string &path, std::string *error)
{
    struct stat about = {};
    if (stat(path.c_str(), &about) != 0)
        return true;
    if (const char *why = WhyNotRegular(about.st_mode)) {
        *error = path + ": " + why;
        return false;
    }
    return true;
}
