// progress.h -- how far a headless replay has got, as one line on a terminal rewritten in place
#pragma once

#include <cstddef>

// Starts counting towards total frames, shown on the terminal fd when it is one; when it is
// not (a file, a pipe, a closed descriptor), nothing is ever written.
void StartProgress(int fd, size_t total);
// One more frame done; the line is rewritten now and then, and at the last frame.
void StepProgress(void);
// Shows the count reached and ends the line with a newline; nothing if nothing was shown.
void EndProgress(void);
