// main.cpp -- the process entry: reads the command line, sets the host up, runs WinMain
#include <cstdio>
#include <string>

#include "platform/host.h"
#include "platform/winuser.h"
#include "runner/options.h"
#include "runner/run.h"

int main(int argc, char **argv)
{
    RunOptions options;
    std::string error;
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
