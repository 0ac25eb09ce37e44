// scale.h -- turns 5.6.5 frames into the window's 8.8.8 pixels, at their own size or enlarged
#pragma once

#include <cstdint>
#include <vector>

// Converts count pixels, each channel to round(v * 255 / max) as a GPU shows a 5.6.5 texture.
// The top byte of each result is 0.
void Expand565(const uint16_t *source, uint32_t *dest, int count);
// The same eight and sixteen pixels at a time; Expand565 takes the wide one where the processor
// runs it (RunsWideLanes), and both are there for the tests to compare.
void Expand565Narrow(const uint16_t *source, uint32_t *dest, int count);
void Expand565Wide(const uint16_t *source, uint32_t *dest, int count);

// For each output column (or row): the two frame pixels it lies between and how far towards
// the second, out of 256.
struct SharpTaps {
    std::vector<int> first;
    std::vector<int> second;
    std::vector<uint32_t> weight;
};

// What the sharp enlargement keeps from one frame to the next: the sampling planned for one
// size of frame and output, and the rows it works in. An empty one is planned on first use.
struct SharpScaler {
    int width = 0;
    int height = 0;
    int factor = 0;
    int outWidth = 0;
    int outHeight = 0;
    SharpTaps columns;
    SharpTaps rows;
    std::vector<uint32_t> expanded;
    std::vector<uint32_t> spread[2];
};

// Makes scaler ready for a width x height frame enlarged factor times and smoothed to outWidth
// x outHeight (kept as it is when already so); false when the sizes cannot be scaled.
bool PlanSharp(SharpScaler *scaler, int width, int height, int factor, int outWidth,
               int outHeight);
// Draws output rows from first up to end of the planned scaling; dest is output row 0.
void ScaleSharpRows(SharpScaler *scaler, const uint16_t *source, long sourcePitch, uint32_t *dest,
                    long destPitch, int first, int end);

// Draws a width x height frame (pitches in bytes) into outWidth x outHeight pixels at dest:
// each pixel first repeated factor times each way, then that picture smoothed down (or, at
// exactly factor times the size, copied) to the output size. Factor 1 is plain bilinear.
void ScaleSharp(SharpScaler *scaler, const uint16_t *source, long sourcePitch, int width,
                int height, int factor, uint32_t *dest, long destPitch, int outWidth,
                int outHeight);

// Where a width x height frame goes on an outWidth x outHeight output, and the whole factor it
// is enlarged by on the way. Sharp: the largest rectangle of the frame's shape, centred, reached
// from the smallest whole enlargement that covers it. Whole factors only (integer): the largest
// whole enlargement that fits, centred (an output smaller than the frame still gets the sharp
// fit).
struct FramePlace {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int factor = 1;
};
FramePlace PlaceSharpFrame(int width, int height, int outWidth, int outHeight, bool integer);
