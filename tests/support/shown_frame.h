// shown_frame.h -- what the platform's presents showed, for tests that look at the screen's
// pixels without a display
#pragma once

#include <cstdint>

// The last frame shown, 5.6.5, pitch bytes a row; null before the first present of the current
// presenter. Valid until the surface presented last is drawn on or released.
const uint16_t *ShownFrame(int *width, int *height, int *pitch);
// The program's frames (flips and copies, not fills or text on the primary) presented since
// the test program started.
long PresentCount(void);
