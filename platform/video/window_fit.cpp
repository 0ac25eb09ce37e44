// window_fit.cpp -- a kept window's size and place made to fit the displays there are now
#include <climits>

#include "platform/video/video.h"

namespace {

// Less than this much of a window on a display, each way, is too little to take hold of (a
// title bar, a corner to drag): such a window counts as off the display.
const int LEAST_SHOWN = 48;

int Overlap(int start, int size, int areaStart, int areaSize)
{
    int from = start > areaStart ? start : areaStart;
    int to = start + size < areaStart + areaSize ? start + size : areaStart + areaSize;
    return to > from ? to - from : 0;
}

// How far the span is from the area's span; 0 when they meet.
long Gap(int start, int size, int areaStart, int areaSize)
{
    if (start + size < areaStart)
        return (long)areaStart - (start + size);
    if (start > areaStart + areaSize)
        return (long)start - (areaStart + areaSize);
    return 0;
}

// Within [low, high]; low when the span is empty (a window larger than a tiny display).
int Clamp(int value, int low, int high)
{
    return value > high ? (high > low ? high : low) : value < low ? low : value;
}

int Least(int a, int b)
{
    return a < b ? a : b;
}

} // namespace

WindowPlace FitWindowPlace(const WindowPlace &place, const std::vector<ScreenArea> &areas,
                           int smallest)
{
    WindowPlace fitted = place;
    if (areas.empty())
        return fitted;
    // The display it shows most on; else, where it shows on none, the nearest.
    size_t home = 0;
    bool shows = false;
    if (place.placed) {
        long most = 0;
        long nearest = LONG_MAX;
        for (size_t i = 0; i < areas.size(); i++) {
            const ScreenArea &a = areas[i];
            int wide = Overlap(place.x, place.width, a.x, a.width);
            int high = Overlap(place.y, place.height, a.y, a.height);
            bool enough = wide >= Least(LEAST_SHOWN, place.width) &&
                          high >= Least(LEAST_SHOWN, place.height);
            long dx = Gap(place.x, place.width, a.x, a.width);
            long dy = Gap(place.y, place.height, a.y, a.height);
            long distance = dx * dx + dy * dy;
            if (enough && (long)wide * high > most) {
                most = (long)wide * high;
                home = i;
                shows = true;
            } else if (!shows && distance < nearest) {
                nearest = distance;
                home = i;
            }
        }
    }
    const ScreenArea &area = areas[home];
    fitted.width = Least(place.width, area.width);
    fitted.height = Least(place.height, area.height);
    fitted.width = fitted.width < smallest ? smallest : fitted.width;
    fitted.height = fitted.height < smallest ? smallest : fitted.height;
    bool reduced = fitted.width != place.width || fitted.height != place.height;
    if (place.placed && (!shows || reduced)) {
        fitted.x = Clamp(place.x, area.x, area.x + area.width - fitted.width);
        fitted.y = Clamp(place.y, area.y, area.y + area.height - fitted.height);
    }
    return fitted;
}
