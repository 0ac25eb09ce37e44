// keyed_copy.h -- copies pixels except those equal to the source's colour key, and fills
#pragma once

#include <cstdint>

// Pitches are in bytes. Source and destination must not overlap.
void CopyKeyed16(uint16_t *dest, long destPitch, const uint16_t *source, long sourcePitch,
                 int width, int height, uint16_t key);
void CopyKeyed8(uint8_t *dest, long destPitch, const uint8_t *source, long sourcePitch,
                int width, int height, uint8_t key);
// The same over a destination that is all one colour, fill, without reading it.
void CopyKeyedOnFill16(uint16_t *dest, long destPitch, const uint16_t *source, long sourcePitch,
                       int width, int height, uint16_t key, uint16_t fill);
void CopyKeyedOnFill8(uint8_t *dest, long destPitch, const uint8_t *source, long sourcePitch,
                      int width, int height, uint8_t key, uint8_t fill);
// CopyKeyedOnFill16 eight and sixteen pixels at a time: it takes the wide one where the
// processor runs it (RunsWideLanes), and both are there for the tests to compare.
void CopyKeyedOnFill16Narrow(uint16_t *dest, long destPitch, const uint16_t *source,
                             long sourcePitch, int width, int height, uint16_t key, uint16_t fill);
void CopyKeyedOnFill16Wide(uint16_t *dest, long destPitch, const uint16_t *source,
                           long sourcePitch, int width, int height, uint16_t key, uint16_t fill);
// Sets every pixel of a block to one colour through the cache, so the next step finds it there.
void Fill16(uint16_t *dest, long destPitch, int width, int height, uint16_t color);
void Fill8(uint8_t *dest, long destPitch, int width, int height, uint8_t color);
