// file_kind.cpp -- what kind of file a path names, so that nothing waits on a FIFO or a device
#include "runner/file_kind.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/host.h"

const char *WhyNotRegular(unsigned mode)
{
    if (S_ISREG(mode))
        return nullptr;
    return S_ISDIR(mode) ? "is a directory" : "not a regular file";
}

int OpenRegularForReading(const std::string &path, std::string *error)
{
    int file = OpenRegularFile(path.c_str());
    if (file >= 0)
        return file;
    if (errno == EISDIR)
        *error = path + ": " + WhyNotRegular(S_IFDIR);
    else if (errno == ENODEV)
        *error = path + ": " + WhyNotRegular(S_IFIFO);
    else
        *error = path + ": cannot open: " + std::strerror(errno);
    return -1;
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
