// changed_rows.h -- converts only what changed in a frame since the one sent before it
#pragma once

#include <cstdint>

struct SDL_Rect;

// Compares each row of frame (5.6.5, width x height, pitches in bytes) with the same row of
// sent (the frame sent before, rows of width pixels end to end), 32 pixels at a time; the
// pieces that differ are converted into out (8.8.8) and copied into sent. With whole, every
// row counts as changed. Fills rects with the areas to send, each run of changed rows one
// rectangle from its leftmost change to its rightmost (the last one grows to take in the rest
// once most are used); returns how many.
int ConvertChangedRows(const uint16_t *frame, long framePitch, uint16_t *sent, int width,
                       int height, bool whole, uint32_t *out, long outPitch, SDL_Rect *rects,
                       int most);
