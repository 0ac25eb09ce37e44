// scale.cpp -- 5.6.5 frames to 8.8.8 on the CPU: the exact expansion and the sharp enlargement
#include "platform/video/scale.h"

#include "platform/video/lanes.h"

#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

// Eight or sixteen pixels at a time. Each channel's arithmetic fits in 16 bits, which SSE2 (and
// AVX2, twice as wide) multiplies directly; the halves are then interleaved into 32-bit pixels.

// The two halves of low and high, lane by lane, into first and second: low 0, high 0, low 1,
// high 1, ... GCC and clang spell the same interleave differently. The vectors go by reference:
// a 32-byte one passed by value would be passed differently with and without AVX.
#if defined(__clang__)
#define INTERLEAVE(low, high, ...) __builtin_shufflevector(low, high, __VA_ARGS__)
#else
#define INTERLEAVE(low, high, ...) __builtin_shuffle(low, high, LanesOf<decltype(low)>{__VA_ARGS__})
template <typename Lanes> using LanesOf = std::remove_cv_t<std::remove_reference_t<Lanes>>;
#endif
LANES_INLINE void Interleave(const Pixels16x8 &low, const Pixels16x8 &high, Pixels16x8 *first,
                             Pixels16x8 *second)
{
    *first = INTERLEAVE(low, high, 0, 8, 1, 9, 2, 10, 3, 11);
    *second = INTERLEAVE(low, high, 4, 12, 5, 13, 6, 14, 7, 15);
}
LANES_INLINE void Interleave(const Pixels16x16 &low, const Pixels16x16 &high, Pixels16x16 *first,
                             Pixels16x16 *second)
{
    *first = INTERLEAVE(low, high, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    *second = INTERLEAVE(low, high, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
}

static inline uint32_t ExpandOne(uint16_t p)
{
    uint32_t red = (((p >> 11) & 31u) * 527 + 23) >> 6;
    uint32_t green = (((p >> 5) & 63u) * 259 + 33) >> 6;
    uint32_t blue = ((p & 31u) * 527 + 23) >> 6;
    return red << 16 | green << 8 | blue;
}

// Each channel becomes round(v * 255 / max), as a GPU sampling a 5.6.5 texture gives it: full
// white stays full white. (SDL's own converter goes through truncating byte tables and turns
// the brightest green into 254.) The multiply-and-shift forms are exact for every value.
template <typename Lanes>
LANES_INLINE void ExpandLanes(const uint16_t *source, uint32_t *dest, int count)
{
    const int PER = sizeof(Lanes) / sizeof(uint16_t);
    int i = 0;
    for (; i + PER <= count; i += PER) {
        Lanes in;
        memcpy(&in, source + i, sizeof in);
        Lanes red = (((in >> 11) & 31) * 527 + 23) >> 6;
        Lanes green = (((in >> 5) & 63) * 259 + 33) >> 6;
        Lanes blue = ((in & 31) * 527 + 23) >> 6;
        Lanes greenBlue = (Lanes)((green << 8) | blue);
        Lanes first;
        Lanes second;
        Interleave(greenBlue, red, &first, &second);
        memcpy(dest + i, &first, sizeof first);
        memcpy(dest + i + PER / 2, &second, sizeof second);
    }
    for (; i < count; i++)
        dest[i] = ExpandOne(source[i]);
}

void Expand565Narrow(const uint16_t *source, uint32_t *dest, int count)
{
    ExpandLanes<Pixels16x8>(source, dest, count);
}

WIDE_LANES void Expand565Wide(const uint16_t *source, uint32_t *dest, int count)
{
#if defined(__x86_64__)
    ExpandLanes<Pixels16x16>(source, dest, count);
#else
    ExpandLanes<Pixels16x8>(source, dest, count);
#endif
}

// Without a GPU this expansion is most of showing a frame, and the processor's arithmetic
// rather than its memory is what holds it back: sixteen lanes where the processor has them
// do twice the work of eight in each step.
void Expand565(const uint16_t *source, uint32_t *dest, int count)
{
    if (RunsWideLanes())
        Expand565Wide(source, dest, count);
    else
        Expand565Narrow(source, dest, count);
}

namespace {

// The sampling is a GPU's bilinear one over the frame enlarged factor times: only outputs that
// straddle an edge between enlarged pixels get a blend.
void PlanTaps(int size, int factor, int outSize, SharpTaps *taps)
{
    taps->first.resize(outSize);
    taps->second.resize(outSize);
    taps->weight.resize(outSize);
    long enlarged = (long)size * factor;
    double step = (double)enlarged / outSize;
    for (int i = 0; i < outSize; i++) {
        double at = (i + 0.5) * step - 0.5;
        if (at < 0)
            at = 0;
        long low = (long)std::floor(at);
        long high = low + 1 < enlarged ? low + 1 : enlarged - 1;
        int weight = (int)std::lround((at - low) * 256);
        int a = (int)(low / factor);
        int b = (int)(high / factor);
        if (weight >= 256) {
            a = b;
            weight = 0;
        }
        if (a == b)
            weight = 0;
        taps->first[i] = a;
        taps->second[i] = weight ? b : a;
        taps->weight[i] = (uint32_t)weight;
    }
}

inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight)
{
    uint32_t keep = 256 - weight;
    uint32_t redBlue =
        (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight + 0x800080) >> 8) & 0xFF00FF;
    uint32_t green = (((a & 0xFF00) * keep + (b & 0xFF00) * weight + 0x8000) >> 8) & 0xFF00;
    return redBlue | green;
}

typedef uint8_t Bytes8 __attribute__((vector_size(8)));

// One frame row, expanded and spread across the output's width, two columns at a time in 16-bit
// lanes. Blending with weight 0 gives the first pixel back exactly, so every column blends: no
// branch to mispredict.
void SpreadRow(const uint32_t *expanded, const SharpTaps &columns, uint32_t *out, int outWidth)
{
    const int *first = columns.first.data();
    const int *second = columns.second.data();
    const uint32_t *weight = columns.weight.data();
    int x = 0;
    for (; x + 2 <= outWidth; x += 2) {
        uint32_t from[2] = {expanded[first[x]], expanded[first[x + 1]]};
        uint32_t to[2] = {expanded[second[x]], expanded[second[x + 1]]};
        Bytes8 a;
        Bytes8 b;
        memcpy(&a, from, sizeof a);
        memcpy(&b, to, sizeof b);
        uint16_t w0 = (uint16_t)weight[x];
        uint16_t w1 = (uint16_t)weight[x + 1];
        Pixels16x8 toward = {w0, w0, w0, w0, w1, w1, w1, w1};
        Pixels16x8 keep = 256 - toward;
        Pixels16x8 mixed = (__builtin_convertvector(a, Pixels16x8) * keep +
                        __builtin_convertvector(b, Pixels16x8) * toward + 128) >> 8;
        Bytes8 bytes = __builtin_convertvector(mixed, Bytes8);
        memcpy(out + x, &bytes, sizeof bytes);
    }
    for (; x < outWidth; x++)
        out[x] = Blend(expanded[first[x]], expanded[second[x]], weight[x]);
}

// Two rows mixed, weight out of 256 towards the second, two pixels' bytes at a time in 16-bit
// lanes, which SSE2 multiplies directly; the same rounding as Blend.
void BlendRows(const uint32_t *top, const uint32_t *bottom, uint32_t weight, uint32_t *out,
               int width)
{
    Pixels16x8 keep = {};
    keep += (uint16_t)(256 - weight);
    Pixels16x8 toward = {};
    toward += (uint16_t)weight;
    int x = 0;
    for (; x + 2 <= width; x += 2) {
        Bytes8 a;
        Bytes8 b;
        memcpy(&a, top + x, sizeof a);
        memcpy(&b, bottom + x, sizeof b);
        Pixels16x8 mixed = (__builtin_convertvector(a, Pixels16x8) * keep +
                        __builtin_convertvector(b, Pixels16x8) * toward + 128) >> 8;
        Bytes8 bytes = __builtin_convertvector(mixed, Bytes8);
        memcpy(out + x, &bytes, sizeof bytes);
    }
    for (; x < width; x++)
        out[x] = Blend(top[x], bottom[x], weight);
}

} // namespace

bool PlanSharp(SharpScaler *scaler, int width, int height, int factor, int outWidth,
               int outHeight)
{
    if (width <= 0 || height <= 0 || outWidth <= 0 || outHeight <= 0 || factor < 1)
        return false;
    if (scaler->width == width && scaler->height == height && scaler->factor == factor &&
        scaler->outWidth == outWidth && scaler->outHeight == outHeight)
        return true;
    PlanTaps(width, factor, outWidth, &scaler->columns);
    PlanTaps(height, factor, outHeight, &scaler->rows);
    scaler->expanded.resize(width);
    scaler->spread[0].resize(outWidth);
    scaler->spread[1].resize(outWidth);
    scaler->width = width;
    scaler->height = height;
    scaler->factor = factor;
    scaler->outWidth = outWidth;
    scaler->outHeight = outHeight;
    return true;
}

void ScaleSharpRows(SharpScaler *scaler, const uint16_t *source, long sourcePitch, uint32_t *dest,
                    long destPitch, int first, int end)
{
    const SharpTaps &rows = scaler->rows;
    int outWidth = scaler->outWidth;
    // Each frame row is spread once, however many output rows use it; the two kept are the
    // last two asked for.
    int spreadRow[2] = {-1, -1};
    int older = 0;
    auto SpreadOf = [&](int row) -> const uint32_t * {
        for (int i = 0; i < 2; i++) {
            if (spreadRow[i] == row) {
                older = i ^ 1;
                return scaler->spread[i].data();
            }
        }
        int slot = older;
        older ^= 1;
        Expand565((const uint16_t *)((const char *)source + row * sourcePitch),
                  scaler->expanded.data(), scaler->width);
        SpreadRow(scaler->expanded.data(), scaler->columns, scaler->spread[slot].data(), outWidth);
        spreadRow[slot] = row;
        return scaler->spread[slot].data();
    };
    for (int y = first; y < end; y++) {
        uint32_t *out = (uint32_t *)((char *)dest + y * destPitch);
        uint32_t weight = rows.weight[y];
        const uint32_t *top = SpreadOf(rows.first[y]);
        if (weight == 0) {
            memcpy(out, top, (size_t)outWidth * 4);
            continue;
        }
        // The slot just used is the newer one, so the second row never pushes out the first.
        const uint32_t *bottom = SpreadOf(rows.second[y]);
        BlendRows(top, bottom, weight, out, outWidth);
    }
}

void ScaleSharp(SharpScaler *scaler, const uint16_t *source, long sourcePitch, int width,
                int height, int factor, uint32_t *dest, long destPitch, int outWidth,
                int outHeight)
{
    if (width <= 0 || height <= 0 || outWidth <= 0 || outHeight <= 0 || factor < 1)
        return;
    // The frame at its own size needs no more than the expansion, row by row.
    if (outWidth == width && outHeight == height) {
        for (int y = 0; y < height; y++)
            Expand565((const uint16_t *)((const char *)source + y * sourcePitch),
                      (uint32_t *)((char *)dest + y * destPitch), width);
        return;
    }
    PlanSharp(scaler, width, height, factor, outWidth, outHeight);
    ScaleSharpRows(scaler, source, sourcePitch, dest, destPitch, 0, outHeight);
}

FramePlace PlaceSharpFrame(int width, int height, int outWidth, int outHeight, bool integer)
{
    FramePlace fit;
    fit.w = outWidth;
    fit.h = outHeight;
    if (width <= 0 || height <= 0)
        return fit;
    long wide = width;
    long high = height;
    long whole = outWidth / wide < outHeight / high ? outWidth / wide : outHeight / high;
    if (integer && whole >= 1) {
        fit.w = (int)(wide * whole);
        fit.h = (int)(high * whole);
        fit.factor = (int)whole;
    } else {
        if ((long)outWidth * high > (long)outHeight * wide)
            fit.w = (int)(outHeight * wide / high);
        else
            fit.h = (int)(outWidth * high / wide);
        long across = (fit.w + wide - 1) / wide;
        long down = (fit.h + high - 1) / high;
        fit.factor = (int)(across > down ? across : down);
        if (fit.factor < 1)
            fit.factor = 1;
    }
    fit.x = (outWidth - fit.w) / 2;
    fit.y = (outHeight - fit.h) / 2;
    return fit;
}
