// entry.cpp -- the program from its command line to its exit status, as the desktop and the page
// run it
#include "runner/entry.h"

#include <cstdio>
#include <string>

#include "platform/winuser.h"
#include "runner/options.h"
#include "runner/process.h"
#include "runner/run.h"

Program::Program() = default;

Program::~Program() = default;

int Program::Play(int argc, char **argv, FrameSink *pageSink)
{
    std::string error;
    if (!ReadyProcess(&error)) {
        std::fprintf(stderr, "zaf: %s\n", error.c_str());
        return 1;
    }
    RunOptions options;
    std::string out;
    switch (ParseOptions(argc, argv, &options, &error, &out)) {
    case OPTIONS_DONE:
        std::fputs(out.c_str(), stdout);
        return 0;
    case OPTIONS_BAD:
        std::fprintf(stderr, "zaf: %s\n%s", error.c_str(), UsageText());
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
    InstallHost(run_->host());

    const char *why = "";
    int status = 1;
    if (OpenWindowSystem(&why)) {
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
