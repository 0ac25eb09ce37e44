// progress.cpp -- how far a headless replay has got, as one line on a terminal rewritten in place
#include "runner/progress.h"

#include <unistd.h>

#include <cstdio>

#include "runner/terminal.h"

// A terminal redrawn more often than this shows nothing more, and costs the run.
static const auto REDRAW_EVERY = std::chrono::milliseconds(100);

Progress::Progress(int fd, size_t total) : fd_(IsTerminal(fd) ? fd : -1), total_(total)
{
}

Progress::~Progress()
{
    End();
}

void Progress::Draw()
{
    size_t done = done_ < total_ ? done_ : total_;
    unsigned percent = total_ ? (unsigned)(done * 100 / total_) : 100;
    char line[96];
    int size = std::snprintf(line, sizeof line, "\rzaf: frame %zu of %zu (%u%%)", done, total_,
                             percent);
    // A terminal that went away takes the line with it; the run goes on.
    if (size > 0 && write(fd_, line, (size_t)size) < 0)
        fd_ = -1;
    shown_ = true;
    lastDrawn_ = std::chrono::steady_clock::now();
}

void Progress::Step()
{
    if (fd_ < 0)
        return;
    done_++;
    if (!shown_ || done_ == total_ || std::chrono::steady_clock::now() - lastDrawn_ >= REDRAW_EVERY)
        Draw();
}

void Progress::End()
{
    if (fd_ >= 0 && shown_) {
        Draw();
        if (fd_ >= 0 && write(fd_, "\n", 1) < 0)
            fd_ = -1;
    }
    fd_ = -1;
    shown_ = false;
}
