// end_signals.h -- the four end signals, caught from the program's first instruction: each only
// asks the run to end, which it then does the one way every ending takes
#pragma once

#include <signal.h>

#include <string>

#include "platform/host.h"

// Catches SIGINT, SIGTERM, SIGHUP and SIGQUIT for as long as it lives, and gives back their
// dispositions when it goes. A signal only marks the end, which the run takes before its window
// opens or at the next frame's events, and finishes its files as any ending does. One object at
// a time: they share the one mark a signal handler can set.
class EndSignals : public EndNotice {
public:
    EndSignals() = default;
    EndSignals(const EndSignals &) = delete;
    EndSignals &operator=(const EndSignals &) = delete;
    ~EndSignals() override;

    // Takes the four signals, forgetting any mark left before; a signal ignored when the
    // program started (nohup, a background job of a shell) stays ignored. False with the reason
    // in *error.
    bool Catch(std::string *error);
    // Whether an end signal came that was not taken yet.
    bool Pending() const;
    // True once for each time an end signal came since the last call.
    bool TakeEnd() override;

private:
    struct sigaction before_[4] = {};
    bool caught_[4] = {};
};
