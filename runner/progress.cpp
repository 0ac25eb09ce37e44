// progress.cpp -- how far a headless replay has got, as one line on a terminal rewritten in place
#include "runner/progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "runner/terminal.h"

namespace {

// A terminal redrawn more often than this shows nothing more, and costs the run.
const auto REDRAW_EVERY = std::chrono::milliseconds(100);

int progressFd = -1;
size_t progressTotal = 0;
size_t progressDone = 0;
bool progressShown = false;
std::chrono::steady_clock::time_point lastDrawn;

void Draw()
{
    size_t done = progressDone < progressTotal ? progressDone : progressTotal;
    unsigned percent = progressTotal ? (unsigned)(done * 100 / progressTotal) : 100;
    char line[96];
    int size = std::snprintf(line, sizeof line, "\rzaf: frame %zu of %zu (%u%%)", done,
                             progressTotal, percent);
    // A terminal that went away takes the line with it; the run goes on.
    if (size > 0 && write(progressFd, line, (size_t)size) < 0)
        progressFd = -1;
    progressShown = true;
    lastDrawn = std::chrono::steady_clock::now();
}

} // namespace

void StartProgress(int fd, size_t total)
{
    progressFd = IsTerminal(fd) ? fd : -1;
    progressTotal = total;
    progressDone = 0;
    progressShown = false;
}

void StepProgress(void)
{
    if (progressFd < 0)
        return;
    progressDone++;
    if (!progressShown || progressDone == progressTotal ||
        std::chrono::steady_clock::now() - lastDrawn >= REDRAW_EVERY)
        Draw();
}

void EndProgress(void)
{
    if (progressFd >= 0 && progressShown) {
        Draw();
        if (progressFd >= 0 && write(progressFd, "\n", 1) < 0)
            progressFd = -1;
    }
    progressFd = -1;
    progressShown = false;
}
