// entry.cpp -- the program from its command line to its exit status, as the desktop and the page
// run it
#include "runner/entry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/winuser.h"
#include "runner/options.h"
#include "runner/process.h"
#include "runner/run.h"

// What --help and --version print goes out whole, or the run says why with status 1: a full
// disk or a reader gone must not pass for the text shown.
static int PrintOut(const std::string &text)
{
    if (std::fputs(text.c_str(), stdout) != EOF && std::fflush(stdout) == 0)
        return 0;
    std::fprintf(stderr, "zaf: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
}

Program::Program() = default;

Program::~Program() = default;

int Program::Play(int argc, char **argv, FrameSink *pageSink)
{
    std::string error;
    // First of all: from here on an end signal only asks the run to end, whenever it comes.
    if (!endSignals_.Catch(&error) || !ReadyProcess(&error)) {
        std::fprintf(stderr, "zaf: %s\n", error.c_str());
        return 1;
    }
    RunOptions options;
    std::string out;
    switch (ParseOptions(argc, argv, &options, &error, &out)) {
    case OPTIONS_DONE:
        return PrintOut(out);
    case OPTIONS_BAD:
        // The problem, not a page of help that would push it off the screen.
        std::fprintf(stderr, "zaf: %s\nTry 'zaf --help'.\n", error.c_str());
        return 2;
    case OPTIONS_RUN:
        break;
    }

    run_.reset(new GameRun);
    if (!run_->Prepare(options, &error)) {
        std::fprintf(stderr, "zaf: %s\n", error.c_str());
        run_.reset();
        return 2;
    }
    if (pageSink != nullptr)
        run_->ShowFramesTo(pageSink);
    run_->ListenForEnd(&endSignals_);
    InstallHost(run_->host());

    const char *why = "";
    int status = 1;
    // An end asked for during start-up ends the run here, as the first frame's events would
    // end it: no window is opened only to be closed.
    if (endSignals_.Pending()) {
        status = run_->Finish(0);
    } else if (OpenWindowSystem(&why)) {
        status = WinMain(reinterpret_cast<HINSTANCE>(&instance_), nullptr, (LPSTR) "", 1);
        // The window goes first: a game that ended itself (Escape, left Alt) has it say how it
        // was left only then, and the run keeps that.
        CloseWindowSystem();
        status = run_->Finish(status);
    } else {
        std::fprintf(stderr, "zaf: %s\n", why);
        run_->Finish(1);
    }
    // The services let go of the run's objects before they go.
    InstallHost(Host());
    return status;
}

int Program::Abandon(const char *why)
{
    std::fprintf(stderr, "zaf: %s\n", why);
    if (run_) {
        try {
            run_->Finish(1);
        } catch (...) {
        }
    }
    return 1;
}
