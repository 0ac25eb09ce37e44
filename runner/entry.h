// entry.h -- the program from its command line to its exit status, as the desktop and the page
// run it
#pragma once

#include <memory>

#include "platform/host.h"
#include "runner/end_signals.h"

class GameRun;

class Program {
public:
    Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;
    ~Program();

    // Reads the options, prepares the run, opens the window system and plays WinMain; returns
    // the status to exit with. pageSink, when given, sees every frame too (the page keeps the
    // last one); it is the caller's and must outlive the run.
    int Play(int argc, char **argv, FrameSink *pageSink = nullptr);

    // Ends a run that failed where no step could handle it (memory running out at start-up):
    // says why in one line and finishes the run's files once they were opened. Returns the
    // status, 1.
    int Abandon(const char *why);

private:
    // What stands for the program's instance: WinMain's HINSTANCE is its address.
    char instance_ = 0;
    // Caught from Play's first step until the program is gone, after the run.
    EndSignals endSignals_;
    // Once the run's files are open: a run that fails after it must still finish them.
    std::unique_ptr<GameRun> run_;
};
