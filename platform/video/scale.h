// scale.h -- turns 5.6.5 frames into the window's 8.8.8 pixels, at their own size or enlarged
#pragma once

#include <cstdint>

// Converts count pixels, each channel to round(v * 255 / max) as a GPU shows a 5.6.5 texture.
// The top byte of each result is 0.
void Expand565(const uint16_t *source, uint32_t *dest, int count);
// The same eight and sixteen pixels at a time; Expand565 takes the wide one where the processor
// runs it (RunsWideLanes), and both are there for the tests to compare.
void Expand565Narrow(const uint16_t *source, uint32_t *dest, int count);
void Expand565Wide(const uint16_t *source, uint32_t *dest, int count);

// Draws a width x height frame (pitches in bytes) into outWidth x outHeight pixels at dest:
// each pixel first repeated factor times each way, then that picture smoothed down (or, at
// exactly factor times the size, copied) to the output size. Factor 1 is plain bilinear.
void ScaleSharp(const uint16_t *source, long sourcePitch, int width, int height, int factor,
                uint32_t *dest, long destPitch, int outWidth, int outHeight);
