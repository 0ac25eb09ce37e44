// progress.h -- how far a headless replay has got, as one line on a terminal rewritten in place
#pragma once

#include <chrono>
#include <cstddef>

class Progress {
public:
    // Counts towards total frames, shown on the terminal fd when it is one; when it is not (a
    // file, a pipe, a closed descriptor), nothing is ever written.
    Progress(int fd, size_t total);
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;
    // Ends the line, as End does.
    ~Progress();

    // One more frame done; the line is rewritten now and then, and at the last frame.
    void Step();
    // Shows the count reached and ends the line with a newline; nothing if nothing was shown.
    void End();

private:
    void Draw();

    int fd_;
    size_t total_;
    size_t done_ = 0;
    bool shown_ = false;
    std::chrono::steady_clock::time_point lastDrawn_;
};
