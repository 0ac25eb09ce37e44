// file.cpp -- the old Windows file calls the picture loader reads with, over POSIX descriptors
#include <errno.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/kernel/kernel.h"
#include "platform/winbase.h"

HFILE OpenFile(LPCSTR fileName, OFSTRUCT *info, UINT style)
{
    if (info != nullptr) {
        memset(info, 0, sizeof *info);
        info->cBytes = (BYTE)sizeof *info;
    }
    // Reading is all the program does with files.
    if (fileName == nullptr || style != OF_READ)
        return HFILE_ERROR;
    std::string path = FindDataFile(fileName);
    if (info != nullptr) {
        strncpy(info->szPathName, path.c_str(), sizeof info->szPathName - 1);
    }
    int file = OpenRegularFile(path.c_str());
    if (file < 0) {
        int why = errno;
        if (info != nullptr)
            info->nErrCode = (WORD)why;
        // Missing, the places looked in are the reason; otherwise the system's own (no
        // permission, no descriptor left, a folder or a device in its place).
        if (why == ENOENT)
            ReportDataFileMissing(fileName);
        else
            fprintf(stderr, "zaf: %s: cannot open: %s\n", QuoteText(path).c_str(),
                    why == ENODEV ? "not a regular file" : strerror(why));
        return HFILE_ERROR;
    }
    return file;
}

UINT _lread(HFILE file, LPVOID buffer, UINT count)
{
    if (buffer == nullptr && count > 0)
        return (UINT)-1;
    char *to = (char *)buffer;
    UINT done = 0;
    // read may stop short of what is there; only the end of the file should.
    while (done < count) {
        ssize_t got = read(file, to + done, count - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return (UINT)-1;
        if (got == 0)
            break;
        done += (UINT)got;
    }
    return done;
}

LONG _llseek(HFILE file, LONG offset, int origin)
{
    int whence = SEEK_SET;
    if (origin == FILE_CURRENT)
        whence = SEEK_CUR;
    else if (origin == FILE_END)
        whence = SEEK_END;
    else if (origin != FILE_BEGIN)
        return HFILE_ERROR;
    off_t at = lseek(file, (off_t)offset, whence);
    if (at < 0 || at > (off_t)INT32_MAX)
        return HFILE_ERROR;
    return (LONG)at;
}

HFILE _lclose(HFILE file)
{
    return close(file) == 0 ? 0 : HFILE_ERROR;
}
