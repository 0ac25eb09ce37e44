// entry.cpp -- the program from its command line to its exit status, as the desktop and the page run it
#include "runner/entry.h"

#include <cstdio>
#include <string>

#include "platform/winuser.h"
#include "runner/options.h"
#include "runner/process.h"
#include "runner/run.h"

// Set once the run's files are open: a run that fails after it must still finish them.
static bool runPrepared = false;

int RunProgram(int argc, char **argv, void (*hostReady)(HostTable *host))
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
    if (hostReady)
        hostReady(&host);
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

int AbandonProgram(const char *why)
{
    std::fprintf(stderr, "zaf: %s\n", why);
    if (runPrepared) {
        runPrepared = false;
        try {
            FinishRun(1);
        } catch (...) {
        }
    }
    return 1;
}
