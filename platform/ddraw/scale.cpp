// scale.cpp -- 5.6.5 frames to 8.8.8 on the CPU: the exact expansion and the sharp enlargement
#include "platform/ddraw/scale.h"

#include <cmath>
#include <cstring>
#include <vector>

// Four pixels at a time, in the registers every x86-64 has.
typedef uint32_t Lanes32 __attribute__((vector_size(16)));
typedef uint16_t Lanes16 __attribute__((vector_size(8)));

// Each channel becomes round(v * 255 / max), as a GPU sampling a 5.6.5 texture gives it: full
// white stays full white. (SDL's own converter goes through truncating byte tables and turns
// the brightest green into 254.) The multiply-and-shift forms are exact for every value.
static inline Lanes32 ExpandLanes(Lanes32 p)
{
    Lanes32 red = (((p >> 11) & 31) * 527 + 23) >> 6;
    Lanes32 green = (((p >> 5) & 63) * 259 + 33) >> 6;
    Lanes32 blue = ((p & 31) * 527 + 23) >> 6;
    return (red << 16) | (green << 8) | blue;
}

void Expand565(const uint16_t *source, uint32_t *dest, int count)
{
    const int PER = 4;
    int i = 0;
    for (; i + PER <= count; i += PER) {
        Lanes16 in;
        memcpy(&in, source + i, sizeof in);
        Lanes32 out = ExpandLanes(__builtin_convertvector(in, Lanes32));
        memcpy(dest + i, &out, sizeof out);
    }
    for (; i < count; i++) {
        Lanes32 one = {};
        one[0] = source[i];
        dest[i] = ExpandLanes(one)[0];
    }
}

namespace {

// For each output column (or row): the two frame pixels it lies between and how far towards
// the second, out of 256. The sampling is a GPU's bilinear one over the frame enlarged factor
// times: only outputs that straddle an edge between enlarged pixels get a blend.
struct Taps {
    std::vector<int> first;
    std::vector<int> second;
    std::vector<uint32_t> weight;
};

void PlanTaps(int size, int factor, int outSize, Taps *taps)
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
    uint32_t redBlue = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight + 0x800080) >> 8) & 0xFF00FF;
    uint32_t green = (((a & 0xFF00) * keep + (b & 0xFF00) * weight + 0x8000) >> 8) & 0xFF00;
    return redBlue | green;
}

// One frame row, expanded and spread across the output's width.
void SpreadRow(const uint32_t *expanded, const Taps &columns, uint32_t *out, int outWidth)
{
    for (int x = 0; x < outWidth; x++) {
        uint32_t a = expanded[columns.first[x]];
        uint32_t weight = columns.weight[x];
        out[x] = weight ? Blend(a, expanded[columns.second[x]], weight) : a;
    }
}

} // namespace

void ScaleSharp(const uint16_t *source, long sourcePitch, int width, int height, int factor,
                uint32_t *dest, long destPitch, int outWidth, int outHeight)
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
    static Taps columns;
    static Taps rows;
    static std::vector<uint32_t> expanded;
    static std::vector<uint32_t> spread[2];
    PlanTaps(width, factor, outWidth, &columns);
    PlanTaps(height, factor, outHeight, &rows);
    expanded.resize(width);
    spread[0].resize(outWidth);
    spread[1].resize(outWidth);
    // Each frame row is spread once, however many output rows use it; the two kept are the
    // last two asked for.
    int spreadRow[2] = {-1, -1};
    int older = 0;
    auto SpreadOf = [&](int row) -> const uint32_t * {
        for (int i = 0; i < 2; i++) {
            if (spreadRow[i] == row) {
                older = i ^ 1;
                return spread[i].data();
            }
        }
        int slot = older;
        older ^= 1;
        Expand565((const uint16_t *)((const char *)source + row * sourcePitch), expanded.data(),
                  width);
        SpreadRow(expanded.data(), columns, spread[slot].data(), outWidth);
        spreadRow[slot] = row;
        return spread[slot].data();
    };
    for (int y = 0; y < outHeight; y++) {
        uint32_t *out = (uint32_t *)((char *)dest + y * destPitch);
        uint32_t weight = rows.weight[y];
        const uint32_t *top = SpreadOf(rows.first[y]);
        if (weight == 0) {
            memcpy(out, top, (size_t)outWidth * 4);
            continue;
        }
        // The slot just used is the newer one, so the second row never pushes out the first.
        const uint32_t *bottom = SpreadOf(rows.second[y]);
        for (int x = 0; x < outWidth; x++)
            out[x] = Blend(top[x], bottom[x], weight);
    }
}
