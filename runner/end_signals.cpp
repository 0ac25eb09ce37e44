// end_signals.cpp -- the four end signals, caught from the program's first instruction: each only
// asks the run to end, which it then does the one way every ending takes
#include "runner/end_signals.h"

#include <cerrno>
#include <cstring>

namespace {

const int END_SIGNALS[4] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The one thing a handler may safely touch; the run reads it between its steps and frames.
volatile sig_atomic_t endSignalled = 0;

void NoteEnd(int)
{
    endSignalled = 1;
}

} // namespace

EndSignals::~EndSignals()
{
    for (int i = 0; i < 4; i++)
        if (caught_[i])
            sigaction(END_SIGNALS[i], &before_[i], nullptr);
}

bool EndSignals::Catch(std::string *error)
{
    endSignalled = 0;
    struct sigaction action = {};
    action.sa_handler = NoteEnd;
    sigemptyset(&action.sa_mask);
    // A signal between two steps of a read or a write must not fail it: it only marks the end.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 4; i++) {
        if (caught_[i])
            continue;
        int signal = END_SIGNALS[i];
        if (sigaction(signal, nullptr, &before_[i]) != 0) {
            *error = std::string("cannot catch ") + strsignal(signal) + ": " +
                     std::strerror(errno);
            return false;
        }
        if (before_[i].sa_handler == SIG_IGN)
            continue;
        if (sigaction(signal, &action, nullptr) != 0) {
            *error = std::string("cannot catch ") + strsignal(signal) + ": " +
                     std::strerror(errno);
            return false;
        }
        caught_[i] = true;
    }
    return true;
}

bool EndSignals::Pending() const
{
    return endSignalled != 0;
}

bool EndSignals::TakeEnd()
{
    if (endSignalled == 0)
        return false;
    endSignalled = 0;
    return true;
}
