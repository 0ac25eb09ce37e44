// regular_file.cpp -- the one way the program opens a file to read: only a regular one, never
// waiting
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/kernel.h"

int OpenRegularFile(const char *path)
{
    // Non-blocking, so that a FIFO with no writer opens at once and is then refused below,
    // rather than holding the caller forever.
    int file = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return -1;
    // A directory opens for reading but has no bytes to give; a device may give them forever.
    struct stat about = {};
    if (fstat(file, &about) != 0 || !S_ISREG(about.st_mode)) {
        int why = S_ISDIR(about.st_mode) ? EISDIR : ENODEV;
        close(file);
        errno = why;
        return -1;
    }
    fcntl(file, F_SETFL, fcntl(file, F_GETFL) & ~O_NONBLOCK);
    return file;
}
