// changed_rows.cpp -- converts only what changed in a frame since the one sent before it
#include "platform/ddraw/changed_rows.h"

#include <SDL.h>

#include <cstring>

#include "platform/ddraw/scale.h"

// Pixels compared at a time when looking for where two rows differ.
#define CHANGE_STEP 32

// The pixels of the step starting at x: CHANGE_STEP, or fewer at the end of a row.
static int StepAt(int x, int width)
{
    return width - x < CHANGE_STEP ? width - x : CHANGE_STEP;
}

// Where row now differs from row was, from first up to end, in whole steps of CHANGE_STEP
// pixels counted from the row's start; false when the rows are the same.
static bool FindChange(const uint16_t *now, const uint16_t *was, int width, int *first, int *end)
{
    if (memcmp(now, was, (size_t)width * 2) == 0)
        return false;
    int from = 0;
    while (memcmp(now + from, was + from, (size_t)StepAt(from, width) * 2) == 0)
        from += CHANGE_STEP;
    int to = (width - 1) / CHANGE_STEP * CHANGE_STEP;
    while (memcmp(now + to, was + to, (size_t)StepAt(to, width) * 2) == 0)
        to -= CHANGE_STEP;
    *first = from;
    *end = to + StepAt(to, width);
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
        int first = 0;
        int end = width;
        if (!whole && !FindChange(now, was, width, &first, &end)) {
            inRun = false;
            continue;
        }
        Expand565(now + first, (uint32_t *)((char *)out + (long)y * outPitch) + first, end - first);
        memcpy(was + first, now + first, (size_t)(end - first) * 2);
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
