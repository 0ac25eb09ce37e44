// file_kind.cpp -- what kind of file a path names, so that nothing waits on a FIFO or a device
#include "runner/file_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host.h"

const char *WhyNotRegular(unsigned mode)
{
    if (S_ISREG(mode))
        return nullptr;
    // Every other kind, a FIFO, a device or a socket, shares the generic reason.
    return S_ISDIR(mode) ? "is a directory" : "not a regular file";
}

int OpenRegularForReading(const std::string &path, std::string *error)
{
    int file = OpenRegularFile(path.c_str());
    if (file >= 0)
        return file;
    int why = errno;
    // errno is worded as the mode checks word it: EISDIR as a directory, ENODEV as any other
    // non-regular kind by handing WhyNotRegular a sample mode, and anything else keeps the
    // system's own reason.
    if (why == EISDIR)
        *error = QuoteText(path) + ": " + WhyNotRegular(S_IFDIR);
    else if (why == ENODEV)
        *error = QuoteText(path) + ": " + WhyNotRegular(S_IFIFO);
    else
        *error = QuoteText(path) + ": cannot open: " + std::strerror(why);
    return -1;
}

bool MayWriteRegular(const std::string &path, std::string *error)
{
    struct stat about = {};
    // Any stat failure lets the path pass, not only ENOENT.
    if (stat(path.c_str(), &about) != 0)
        return true;
    if (const char *why = WhyNotRegular(about.st_mode)) {
        *error = QuoteText(path) + ": " + why;
        return false;
    }
    return true;
}

bool MayReplace(const std::string &path, std::string *error)
{
    if (!MayWriteRegular(path, error))
        return false;
    // AT_EACCESS judges with the effective IDs, as an open would be judged, and a path not there
    // yet passes.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        *error = QuoteText(path) + ": cannot replace: " + std::strerror(errno);
        return false;
    }
    // Root may write a file nobody may, but nobody is meant to.
    struct stat about = {};
    // Mode 0444, for example, has no write bit and is refused even where faccessat let it through.
    if (stat(path.c_str(), &about) == 0 && (about.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        *error = QuoteText(path) + ": cannot replace: the file is read-only";
        return false;
    }
    return true;
}
