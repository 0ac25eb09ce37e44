// process.cpp -- readies the process itself: the three standard descriptors and two signals
#include "runner/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool ReadyProcess(std::string *error)
{
    // open gives the lowest free descriptor, so filling them in order puts each where it belongs.
    for (int standard = 0; standard <= 2; standard++) {
        if (fcntl(standard, F_GETFD) != -1 || errno != EBADF)
            continue;
        int filler = open("/dev/null", O_RDWR);
        if (filler != standard) {
            *error = std::string("/dev/null: cannot open: ") +
                     std::strerror(filler < 0 ? errno : EBADF);
            if (filler >= 0)
                close(filler);
            return false;
        }
    }
    // Either signal would end the run at once, leaving the recording unfinished; ignored, the
    // write fails with EPIPE or EFBIG and takes the path every other failed write takes.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int signal : {SIGPIPE, SIGXFSZ}) {
        if (sigaction(signal, &ignore, nullptr) != 0) {
            *error = std::string("cannot ignore ") + strsignal(signal) + ": " +
                     std::strerror(errno);
            return false;
        }
    }
    return true;
}
