// keyed_copy.cpp -- the colour-keyed copy and the fill, branch-free to cost about a memcpy
#include "platform/ddraw/keyed_copy.h"

#include <cstring>

#include "platform/video/lanes.h"

// A branch per pixel costs more than the copy itself on pictures with scattered keyed pixels, so
// each pixel is chosen with a mask: all ones where the source is the key, keeping the destination.
template <typename Pixel, typename Lanes>
static void CopyKeyedRow(Pixel *dest, const Pixel *source, int width, Pixel key)
{
    const int PER_LANES = (int)(sizeof(Lanes) / sizeof(Pixel));
    Lanes keys = {};
    keys += key;
    int x = 0;
    for (; x + PER_LANES <= width; x += PER_LANES) {
        Lanes from = {};
        Lanes to = {};
        memcpy(&from, source + x, sizeof from);
        memcpy(&to, dest + x, sizeof to);
        Lanes keep = (Lanes)(from == keys);
        to = (to & keep) | (from & ~keep);
        memcpy(dest + x, &to, sizeof to);
    }
    for (; x < width; x++) {
        Pixel from = source[x];
        Pixel keep = (Pixel)-(Pixel)(from == key);
        dest[x] = (Pixel)((dest[x] & keep) | (from & ~keep));
    }
}

// The destination is known to be fill everywhere, so it is only written: no read of a surface
// that has just left the cache.
template <typename Pixel, typename Lanes>
LANES_INLINE void CopyKeyedOnFillRow(Pixel *dest, const Pixel *source, int width, Pixel key,
                                     Pixel fill)
{
    const int PER_LANES = (int)(sizeof(Lanes) / sizeof(Pixel));
    Lanes keys = {};
    keys += key;
    Lanes fills = {};
    fills += fill;
    int x = 0;
    for (; x + PER_LANES <= width; x += PER_LANES) {
        Lanes from = {};
        memcpy(&from, source + x, sizeof from);
        Lanes keep = (Lanes)(from == keys);
        Lanes to = (fills & keep) | (from & ~keep);
        memcpy(dest + x, &to, sizeof to);
    }
    for (; x < width; x++)
        dest[x] = source[x] == key ? fill : source[x];
}

template <typename Pixel, typename Lanes>
static void FillRow(Pixel *dest, int width, Pixel color)
{
    const int PER_LANES = (int)(sizeof(Lanes) / sizeof(Pixel));
    Lanes colors = {};
    colors += color;
    int x = 0;
    for (; x + PER_LANES <= width; x += PER_LANES)
        memcpy(dest + x, &colors, sizeof colors);
    for (; x < width; x++)
        dest[x] = color;
}

template <typename Pixel, typename Lanes>
static void CopyKeyedBlock(Pixel *dest, long destPitch, const Pixel *source, long sourcePitch,
                           int width, int height, Pixel key)
{
    char *to = (char *)dest;
    const char *from = (const char *)source;
    for (int y = 0; y < height; y++) {
        CopyKeyedRow<Pixel, Lanes>((Pixel *)to, (const Pixel *)from, width, key);
        to += destPitch;
        from += sourcePitch;
    }
}

void CopyKeyed16(uint16_t *dest, long destPitch, const uint16_t *source, long sourcePitch,
                 int width, int height, uint16_t key)
{
    CopyKeyedBlock<uint16_t, Pixels16x8>(dest, destPitch, source, sourcePitch, width, height, key);
}

void CopyKeyed8(uint8_t *dest, long destPitch, const uint8_t *source, long sourcePitch,
                int width, int height, uint8_t key)
{
    CopyKeyedBlock<uint8_t, Pixels8x16>(dest, destPitch, source, sourcePitch, width, height, key);
}

template <typename Pixel, typename Lanes>
LANES_INLINE void CopyKeyedOnFillBlock(Pixel *dest, long destPitch, const Pixel *source,
                                       long sourcePitch, int width, int height, Pixel key,
                                       Pixel fill)
{
    for (int y = 0; y < height; y++)
        CopyKeyedOnFillRow<Pixel, Lanes>((Pixel *)((char *)dest + y * destPitch),
                                         (const Pixel *)((const char *)source + y * sourcePitch),
                                         width, key, fill);
}

void CopyKeyedOnFill16Narrow(uint16_t *dest, long destPitch, const uint16_t *source,
                             long sourcePitch, int width, int height, uint16_t key, uint16_t fill)
{
    CopyKeyedOnFillBlock<uint16_t, Pixels16x8>(dest, destPitch, source, sourcePitch, width,
                                               height, key, fill);
}

WIDE_LANES void CopyKeyedOnFill16Wide(uint16_t *dest, long destPitch, const uint16_t *source,
                                      long sourcePitch, int width, int height, uint16_t key,
                                      uint16_t fill)
{
    CopyKeyedOnFillBlock<uint16_t, Pixels16x16>(dest, destPitch, source, sourcePitch, width,
                                                height, key, fill);
}

// Filled with the key itself, the keyed pixels come out as they were: a plain copy, which the
// C library does faster than any masked one.
static void CopyBlock(void *dest, long destPitch, const void *source, long sourcePitch,
                      size_t rowBytes, int height)
{
    if (destPitch == sourcePitch && (size_t)destPitch == rowBytes) {
        memcpy(dest, source, rowBytes * (size_t)height);
        return;
    }
    for (int y = 0; y < height; y++)
        memcpy((char *)dest + y * destPitch, (const char *)source + y * sourcePitch, rowBytes);
}

// A whole background every frame: sixteen pixels at a time halve the loop's tests and
// branches, bringing it close to the cost of a memcpy.
void CopyKeyedOnFill16(uint16_t *dest, long destPitch, const uint16_t *source, long sourcePitch,
                       int width, int height, uint16_t key, uint16_t fill)
{
    if (key == fill) {
        CopyBlock(dest, destPitch, source, sourcePitch, width * 2, height);
        return;
    }
    if (RunsWideLanes())
        CopyKeyedOnFill16Wide(dest, destPitch, source, sourcePitch, width, height, key, fill);
    else
        CopyKeyedOnFill16Narrow(dest, destPitch, source, sourcePitch, width, height, key, fill);
}

void CopyKeyedOnFill8(uint8_t *dest, long destPitch, const uint8_t *source, long sourcePitch,
                      int width, int height, uint8_t key, uint8_t fill)
{
    CopyKeyedOnFillBlock<uint8_t, Pixels8x16>(dest, destPitch, source, sourcePitch, width,
                                              height, key, fill);
}

void Fill16(uint16_t *dest, long destPitch, int width, int height, uint16_t color)
{
    for (int y = 0; y < height; y++)
        FillRow<uint16_t, Pixels16x8>((uint16_t *)((char *)dest + y * destPitch), width, color);
}

void Fill8(uint8_t *dest, long destPitch, int width, int height, uint8_t color)
{
    for (int y = 0; y < height; y++)
        FillRow<uint8_t, Pixels8x16>(dest + y * destPitch, width, color);
}
