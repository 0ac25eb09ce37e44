// scaled_rows.h -- enlarges only the rows of a frame that changed since the one sent before
#pragma once

#include <cstdint>
#include <vector>

#include "platform/video/scale.h"

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;

// What the enlarged frame on the window was made from, so that the next one redraws only the
// output rows whose frame rows changed. It holds while the window surface, its place for the
// frame and the window's picture stay the ones it went to; otherwise the next frame goes whole.
struct ScaledRows {
    SharpScaler scaler;
    // The frame as last sent, rows of its width end to end.
    std::vector<uint16_t> sent;
    // Per frame row, whether it differs from the one sent: the frame being drawn's.
    std::vector<uint8_t> changed;
    bool valid = false;
    uint32_t windowId = 0;
    const SDL_Surface *surface = nullptr;
    const void *pixels = nullptr;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    int fitX = 0;
    int fitY = 0;
    unsigned long pictureChanges = 0;
};

// Compares each row of frame (5.6.5, width x height, pitch in bytes) with the frame sent before
// and draws into out (8.8.8, outWidth x outHeight) the output rows of the sharp enlargement by
// factor (see ScaleSharp) that read a changed row: the rows a changed row spreads into, and the
// rows blended from it and the row beside it. With whole, every output row. Fills rects, in
// out's own coordinates, with the runs of output rows drawn, the whole width each (the last one
// grows to take in the rest once most are used); returns how many.
int ScaleChangedRows(ScaledRows *state, const uint16_t *frame, long framePitch, int width,
                     int height, int factor, bool whole, uint32_t *out, long outPitch,
                     int outWidth, int outHeight, SDL_Rect *rects, int most);

// Draws frame (5.6.5) sharp into the fit rectangle of window's 8.8.8 surface out: the output
// rows that changed, or the whole surface with its black bars when state no longer holds
// (pictureChanges is the window's count of what may have lost its picture). Fills rects, in
// out's coordinates, with the areas to send (at most most of them) and returns how many, or
// sets *whole when all of out must be sent; -1 when the surface cannot be locked. state then
// takes what was drawn as sent: a caller whose send fails clears state->valid.
int DrawScaledRows(ScaledRows *state, SDL_Window *window, const SDL_Surface *frame,
                   SDL_Surface *out, const SDL_Rect &fit, int factor,
                   unsigned long pictureChanges, SDL_Rect *rects, int most, bool *whole);
