// scaled_rows.cpp -- enlarges only the rows of a frame that changed since the one sent before
#include "platform/video/scaled_rows.h"

#include <SDL.h>

#include <cstring>

// Whether output row y reads a changed frame row: the row it spreads, or either of the two it
// blends across an edge between enlarged pixels (the second is the first where it blends none).
static bool ReadsChanged(const SharpTaps &rows, const uint8_t *changed, int y)
{
    return changed[rows.first[y]] || changed[rows.second[y]];
}

int ScaleChangedRows(ScaledRows *state, const uint16_t *frame, long framePitch, int width,
                     int height, int factor, bool whole, uint32_t *out, long outPitch,
                     int outWidth, int outHeight, SDL_Rect *rects, int most)
{
    // Nothing is drawn when there is no room for a single rectangle or when the enlargement cannot
    // be planned for these sizes; the caller gets no rectangles.
    if (most < 1 || !PlanSharp(&state->scaler, width, height, factor, outWidth, outHeight))
        return 0;
    size_t pixels = (size_t)width * height;
    // sent holds the last frame packed at width pixels a row, without the pitch's padding; a frame
    // of another size cannot be compared row by row, so every row goes out.
    if (state->sent.size() != pixels) {
        state->sent.assign(pixels, 0);
        whole = true;
    }
    // changed has one flag per frame row, and ReadsChanged reads it through the output row's taps.
    state->changed.assign(height, whole ? 1 : 0);
    bool any = whole;
    for (int y = 0; y < height; y++) {
        const uint16_t *now = (const uint16_t *)((const char *)frame + (long)y * framePitch);
        uint16_t *was = state->sent.data() + (size_t)y * width;
        // Only width two-byte pixels are compared, so padding past them in framePitch never counts
        // as a change.
        if (!whole && memcmp(now, was, (size_t)width * 2) == 0)
            continue;
        // Storing the row now makes the next call compare against this frame.
        memcpy(was, now, (size_t)width * 2);
        state->changed[y] = 1;
        any = true;
    }
    if (!any)
        return 0;
    const SharpTaps &rows = state->scaler.rows;
    const uint8_t *changed = state->changed.data();
    int count = 0;
    // Consecutive output rows that read a changed row form one run [from, y), which is scaled in
    // one call and reported as one rectangle.
    for (int y = 0; y < outHeight;) {
        if (!ReadsChanged(rows, changed, y)) {
            y++;
            continue;
        }
        int from = y;
        while (y < outHeight && ReadsChanged(rows, changed, y))
            y++;
        ScaleSharpRows(&state->scaler, frame, framePitch, out, outPitch, from, y);
        // Past most, the last rectangle stretches down to this run's end and takes in the
        // unchanged rows between. With most 2 and runs [0,4), [10,12) and [20,22), the rectangles
        // are {0,0,w,4} and {0,10,w,12}.
        if (count < most)
            rects[count++] = SDL_Rect{0, from, outWidth, y - from};
        else
            rects[count - 1].h = y - rects[count - 1].y;
    }
    return count;
}

int DrawScaledRows(ScaledRows *state, SDL_Window *window, const SDL_Surface *frame,
                   SDL_Surface *out, const SDL_Rect &fit, int factor,
                   unsigned long pictureChanges, SDL_Rect *rects, int most, bool *whole)
{
    // planned still holds the previous call's plan, because ScaleChangedRows replans only later,
    // so comparing it with fit and factor shows whether the output size or factor moved.
    const SharpScaler &planned = state->scaler;
    uint32_t windowId = SDL_GetWindowID(window);
    *whole = !state->valid || state->windowId != windowId || state->surface != out ||
             state->pixels != out->pixels || state->surfaceWidth != out->w ||
             state->surfaceHeight != out->h || state->fitX != fit.x || state->fitY != fit.y ||
             planned.outWidth != fit.w || planned.outHeight != fit.h ||
             planned.factor != factor || state->pictureChanges != pictureChanges;
    // Whatever happens from here, what was sent no longer matches until every changed row is.
    state->valid = false;
    if (*whole) {
        // The bars too: a surface made anew after a resize holds anything.
        SDL_Rect bars[4] = {{0, 0, out->w, fit.y},
                            {0, fit.y + fit.h, out->w, out->h - fit.y - fit.h},
                            {0, fit.y, fit.x, fit.h},
                            {fit.x + fit.w, fit.y, out->w - fit.x - fit.w, fit.h}};
        // A bar is empty where the fit touches that edge; for example, fit.x of 0 gives the left
        // bar no width.
        for (const SDL_Rect &bar : bars)
            if (bar.w > 0 && bar.h > 0)
                SDL_FillRect(out, &bar, SDL_MapRGB(out->format, 0, 0, 0));
        state->windowId = windowId;
        state->surface = out;
        state->pixels = out->pixels;
        state->surfaceWidth = out->w;
        state->surfaceHeight = out->h;
        state->fitX = fit.x;
        state->fitY = fit.y;
        state->pictureChanges = pictureChanges;
    }
    // On a failed lock, valid stays false, so the next call redraws the whole surface.
    if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0)
        return -1;
    // at is the fit's top-left pixel, four bytes a pixel, while out->pitch still counts bytes a
    // row.
    uint32_t *at = (uint32_t *)((char *)out->pixels + (long)fit.y * out->pitch) + fit.x;
    int count = ScaleChangedRows(state, (const uint16_t *)frame->pixels, frame->pitch, frame->w,
                                 frame->h, factor, *whole, at, out->pitch, fit.w, fit.h, rects,
                                 most);
    if (SDL_MUSTLOCK(out))
        SDL_UnlockSurface(out);
    // ScaleChangedRows gives rows relative to the fit, and the caller sends in the surface's
    // coordinates.
    for (int i = 0; i < count; i++) {
        rects[i].x += fit.x;
        rects[i].y += fit.y;
    }
    state->valid = true;
    // With whole, the caller sends all of out, so the rectangles are not used.
    return *whole ? 0 : count;
}
