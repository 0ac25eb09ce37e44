// changed_rows.cpp -- converts only what changed in a frame since the one sent before it
#include "platform/video/changed_rows.h"

#include <SDL.h>

#include <cstring>

#include "platform/video/scale.h"

// Pixels compared at a time when looking for what changed in a row.
#define CHANGE_STEP 32

// The pixels of the step starting at x: CHANGE_STEP, or fewer at the end of a row.
static int StepAt(int x, int width)
{
    return width - x < CHANGE_STEP ? width - x : CHANGE_STEP;
}

// Whether a whole step is the same in both rows: eight words at a time, without the cost of a
// call for so few bytes.
static bool SameStep(const uint16_t *now, const uint16_t *was)
{
    uint64_t differ = 0;
    for (int i = 0; i < CHANGE_STEP / 4; i++) {
        uint64_t a, b;
        memcpy(&a, now + 4 * i, sizeof a);
        memcpy(&b, was + 4 * i, sizeof b);
        differ |= a ^ b;
    }
    return differ == 0;
}

static bool SameAt(const uint16_t *now, const uint16_t *was, int x, int width)
{
    int count = StepAt(x, width);
    return count == CHANGE_STEP ? SameStep(now + x, was + x)
                                : memcmp(now + x, was + x, (size_t)count * 2) == 0;
}

// Converts the runs of changed steps in one row into out and copies them into was; between
// runs nothing is touched. Returns the span from the first changed pixel's step to the end of
// the last, in *first and *end; false when the row is the same.
static bool ConvertChangedSteps(const uint16_t *now, uint16_t *was, int width, uint32_t *out,
                                int *first, int *end)
{
    if (memcmp(now, was, (size_t)width * 2) == 0)
        return false;
    *first = -1;
    for (int x = 0; x < width;) {
        if (SameAt(now, was, x, width)) {
            x += CHANGE_STEP;
            continue;
        }
        int from = x;
        while (x < width && !SameAt(now, was, x, width))
            x += StepAt(x, width);
        Expand565(now + from, out + from, x - from);
        memcpy(was + from, now + from, (size_t)(x - from) * 2);
        if (*first < 0)
            *first = from;
        *end = x;
    }
    return true;
}

int ConvertChangedRows(const uint16_t *frame, long framePitch, uint16_t *sent, int width,
                       int height, bool whole, uint32_t *out, long outPitch, SDL_Rect *rects,
                       int most)
{
    int count = 0;
    bool inRun = false;
    for (int y = 0; y < height; y++) {
        const uint16_t *now = (const uint16_t *)((const char *)frame + (long)y * framePitch);
        uint16_t *was = sent + (size_t)y * width;
        uint32_t *into = (uint32_t *)((char *)out + (long)y * outPitch);
        int first = 0;
        int end = width;
        if (whole) {
            Expand565(now, into, width);
            memcpy(was, now, (size_t)width * 2);
        } else if (!ConvertChangedSteps(now, was, width, into, &first, &end)) {
            inRun = false;
            continue;
        }
        if (count == 0 || (!inRun && count < most)) {
            rects[count++] = SDL_Rect{first, y, end - first, 1};
        } else {
            // The run goes on, or there are rectangles enough: the last one grows to take it in.
            SDL_Rect &last = rects[count - 1];
            int right = last.x + last.w > end ? last.x + last.w : end;
            last.x = last.x < first ? last.x : first;
            last.w = right - last.x;
            last.h = y + 1 - last.y;
        }
        inRun = true;
    }
    return count;
}
