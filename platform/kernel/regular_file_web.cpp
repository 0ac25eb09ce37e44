// regular_file_web.cpp -- the one way the program opens a file to read, where node's file system
// knows no open that does not wait: the kind of file is asked before it is opened
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/kernel.h"

// EISDIR for a directory, ENODEV for anything else that is not a regular file, 0 for one.
static int WhyRefused(const struct stat &about)
{
    if (S_ISREG(about.st_mode))
        return 0;
    return S_ISDIR(about.st_mode) ? EISDIR : ENODEV;
}

int OpenRegularFile(const char *path)
{
    // Emscripten hands node's open the flags it knows, and O_NONBLOCK is not among them: a FIFO
    // with no writer would hold the open forever. So a path that is not a regular file is
    // refused before it is opened, and the file opened is asked again, in case another took
    // its name in between.
    struct stat about = {};
    if (stat(path, &about) != 0)
        return -1;
    if (int why = WhyRefused(about)) {
        errno = why;
        return -1;
    }
    int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return -1;
    int why = fstat(file, &about) != 0 ? errno : WhyRefused(about);
    if (why != 0) {
        close(file);
        errno = why;
        return -1;
    }
    return file;
}
