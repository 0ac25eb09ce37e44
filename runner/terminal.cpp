// terminal.cpp -- whether a descriptor is a terminal a person watches, rather than a file or pipe
#include "runner/terminal.h"

#include <unistd.h>

bool IsTerminal(int fd)
{
    return isatty(fd) == 1;
}
