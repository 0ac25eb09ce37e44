// main.cpp -- the process entry: reads the command line, sets the host up, runs WinMain
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "platform/host.h"
#include "platform/winuser.h"
#include "runner/options.h"
#include "runner/process.h"
#include "runner/run.h"

// Set once the run's files are open: a run that fails after it must still finish them.
static bool runPrepared = false;

static int Run(int argc, char **argv)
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

    HostTable host;
    if (!PrepareRun(options, &host, &error)) {
        std::fprintf(stderr, "zaf: %s\n", error.c_str());
        return 2;
    }
    runPrepared = true;
    InstallHost(&host);

    const char *why = "";
    if (!OpenWindowSystem(&why)) {
        std::fprintf(stderr, "zaf: %s\n", why);
        FinishRun(1);
        return 1;
    }
    static char instanceObject;
    int status = WinMain(reinterpret_cast<HINSTANCE>(&instanceObject), nullptr, (LPSTR) "", 1);
    status = FinishRun(status);
    CloseWindowSystem();
    return status;
}

// A failure no step could handle (memory running out at start-up) still ends the run with one
// line and the recording finished: a part file with no frame is removed.
static int Abandon(const char *why)
{
    std::fprintf(stderr, "zaf: %s\n", why);
    if (runPrepared) {
        try {
            FinishRun(1);
        } catch (const std::exception &) {
        }
    }
    return 1;
}

int main(int argc, char **argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc &) {
        return Abandon("out of memory");
    } catch (const std::exception &failure) {
        return Abandon(failure.what());
    }
}
