// video_window.cpp -- the program's one SDL window: made, placed, covering the desktop or framed
#include <SDL.h>

#include <vector>

#include "platform/video/video.h"

namespace {

SDL_Window *window = nullptr;
// Where the window stood, and its size, before it last covered the desktop: F11 puts it back
// there. Unknown until the window has been a window (a run may start covering the desktop).
SDL_Rect placeBeforeCover = {0, 0, 0, 0};
bool placeKnown = false;
bool beenAWindow = false;
// Hidden at the program's end: the desktop's keys no longer move it.
bool retired = false;
// The desktop's window manager covers the desktop with the window and gives it back its place
// (see ManagerCoversDesktop); otherwise the program does both by hand.
bool managerCovers = false;
// The window's own size, as the program made it.
int madeWidth = 0;
int madeHeight = 0;
// A place asked for when the window is made is where the window manager puts its frame, and
// SDL goes on reporting that place until the window is moved; after a move it reports the
// inside's. The place kept between games is the frame's, so that the window comes back where it
// was left: madeAt is where SDL said the window was when made.
SDL_Point madeAt = {0, 0};
// The frame's place before the window last covered the desktop.
SDL_Point frameBeforeCover = {0, 0};
// Whether the window has said how it was left.
bool leftTold = false;
// Counts what may have lost or replaced the picture in the window (see WindowPictureChanges).
unsigned long pictureChanges = 0;

// A window smaller than this shows a picture too small to play.
const int SMALLEST_SIDE = 160;

bool Covers(SDL_Window *sdl)
{
    return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// Where the window's frame stands (see madeAt).
SDL_Point FramePlace(SDL_Window *sdl)
{
    SDL_Point at = {0, 0};
    SDL_GetWindowPosition(sdl, &at.x, &at.y);
    int top = 0, left = 0;
    bool moved = at.x != madeAt.x || at.y != madeAt.y;
    if (moved && SDL_GetWindowBordersSize(sdl, &top, &left, nullptr, nullptr) == 0) {
        at.x -= left;
        at.y -= top;
    }
    return at;
}

// Says how the window is left: covering the desktop or not, and its size and place the last
// time it was a window (those it was given, if it never was one).
void TellWindowLeft()
{
    WindowKeeper *keeper = VideoConfig().windowKeeper;
    if (keeper == nullptr || leftTold || window == nullptr)
        return;
    leftTold = true;
    bool windowed = !Covers(window);
    WindowPlace place = keeper->KeptPlace();
    if (windowed) {
        SDL_GetWindowSize(window, &place.width, &place.height);
        SDL_Point frame = FramePlace(window);
        place.x = frame.x;
        place.y = frame.y;
        place.placed = true;
    } else if (placeKnown && beenAWindow) {
        place = WindowPlace{placeBeforeCover.w, placeBeforeCover.h, true, frameBeforeCover.x,
                            frameBeforeCover.y};
    }
    keeper->WindowLeft(windowed, place);
}

// The size and place the window was left at last time; none known without a keeper.
WindowPlace KeptPlace()
{
    WindowKeeper *keeper = VideoConfig().windowKeeper;
    return keeper != nullptr ? keeper->KeptPlace() : WindowPlace();
}

// The displays' usable areas, the first display's first.
std::vector<ScreenArea> DisplayAreas()
{
    std::vector<ScreenArea> areas;
    int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; i++) {
        SDL_Rect bounds;
        if (SDL_GetDisplayUsableBounds(i, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
            areas.push_back(ScreenArea{bounds.x, bounds.y, bounds.w, bounds.h});
    }
    return areas;
}

} // namespace

SDL_Window *MakeVideoWindow(const char *title, int x, int y, int width, int height, bool shown)
{
    if (window != nullptr)
        return nullptr;
    bool windowed = PlaysInWindow();
    // As a window it takes the size and place it was left at last time, when they are known,
    // on a display that is there now.
    const WindowPlace kept = KeptPlace();
    bool sized = kept.width >= SMALLEST_SIDE && kept.height >= SMALLEST_SIDE;
    WindowPlace place;
    place.width = sized ? kept.width : width;
    place.height = sized ? kept.height : height;
    place.placed = sized && kept.placed;
    place.x = kept.x;
    place.y = kept.y;
    place = FitWindowPlace(place, DisplayAreas(), SMALLEST_SIDE);
    madeWidth = place.width;
    madeHeight = place.height;
    placeBeforeCover = SDL_Rect{place.x, place.y, madeWidth, madeHeight};
    frameBeforeCover = SDL_Point{place.x, place.y};
    placeKnown = place.placed;
    // A window the desktop's manager can frame, move and resize. Made hidden, so that one that
    // is to cover the desktop can be made to before it shows.
    window = SDL_CreateWindow(title, placeKnown ? place.x : (int)SDL_WINDOWPOS_CENTERED,
                              placeKnown ? place.y : (int)SDL_WINDOWPOS_CENTERED, madeWidth,
                              madeHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    managerCovers = window != nullptr && ManagerCoversDesktop(window);
    if (window != nullptr && !windowed && !managerCovers) {
        // Without a manager to cover the desktop, the program does it by hand: the window is
        // made again where and as large as the program asks, without a frame, so that none
        // shows before it covers the desktop (and SDL, which makes a window anew where it was
        // made when its renderer wants another kind, makes it there).
        SDL_DestroyWindow(window);
        window = SDL_CreateWindow(title, x, y, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN |
                                      SDL_WINDOW_BORDERLESS);
    }
    if (window == nullptr)
        return nullptr;
    SDL_SetWindowMinimumSize(window, SMALLEST_SIDE, SMALLEST_SIDE);
    SDL_GetWindowPosition(window, &madeAt.x, &madeAt.y);
    // Asked before it is shown, a manager covers the desktop with the window from the start,
    // and keeps its place and size as a window for when F11 brings it back.
    if (!windowed && managerCovers)
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    leftTold = false;
    beenAWindow = windowed;
    retired = false;
    // Nobody sees the icon of a window that is never shown.
    if (!IsInvisibleVideo())
        SetProgramIcon(window);
    if (shown)
        SDL_ShowWindow(window);
    return window;
}

SDL_Window *VideoWindow(void)
{
    return window;
}

void HideVideoWindow(void)
{
    TellWindowLeft();
    if (window != nullptr)
        SDL_HideWindow(window);
    retired = true;
}

void EndFullScreen(void)
{
    // The game's own end (Escape, left Alt) lets its display go before the window goes: how it
    // was left is told while it still covers the desktop.
    TellWindowLeft();
    if (window != nullptr)
        SDL_SetWindowFullscreen(window, 0);
}

void DestroyVideoWindow(void)
{
    // A program may end without destroying its window.
    TellWindowLeft();
    if (window != nullptr)
        SDL_DestroyWindow(window);
    window = nullptr;
    placeKnown = false;
}

void GetVideoWindowPlace(int *x, int *y, int *width, int *height)
{
    *x = *y = *width = *height = 0;
    if (window == nullptr)
        return;
    SDL_GetWindowPosition(window, x, y);
    SDL_GetWindowSize(window, width, height);
}

void ShowVideoPointer(bool show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

unsigned long WindowPictureChanges(void)
{
    return pictureChanges;
}

void NoteWindowPictureChange(void)
{
    pictureChanges++;
}

bool IsFullScreen(void)
{
    return window != nullptr && Covers(window);
}

bool CoverDesktop(bool cover)
{
    if (window == nullptr)
        return false;
    // The new size's events come with the next pump, maybe after the next frame is shown.
    pictureChanges++;
    if (cover && !Covers(window) && beenAWindow) {
        SDL_GetWindowPosition(window, &placeBeforeCover.x, &placeBeforeCover.y);
        SDL_GetWindowSize(window, &placeBeforeCover.w, &placeBeforeCover.h);
        frameBeforeCover = FramePlace(window);
        placeKnown = true;
    }
    // A manager that covers the desktop gives the window back its place, its size and its
    // frame itself, exactly: placed by hand, a framed window may come back a frame's border
    // off, as managers differ in what a requested place means.
    if (managerCovers) {
        if (SDL_SetWindowFullscreen(window, cover ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            return false;
        beenAWindow |= !cover;
        return true;
    }
    // Without one the window is also sized by hand, and without its frame: the full-screen
    // request alone leaves it as it was.
    SDL_DisplayMode desktop;
    int display = SDL_GetWindowDisplayIndex(window);
    if (cover && SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) == 0) {
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, 0, 0);
        SDL_SetWindowSize(window, desktop.w, desktop.h);
    }
    if (SDL_SetWindowFullscreen(window, cover ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return false;
    if (!cover) {
        beenAWindow = true;
        SDL_SetWindowBordered(window, SDL_TRUE);
        if (placeKnown) {
            SDL_SetWindowSize(window, placeBeforeCover.w, placeBeforeCover.h);
            SDL_SetWindowPosition(window, placeBeforeCover.x, placeBeforeCover.y);
        } else {
            SDL_SetWindowSize(window, madeWidth, madeHeight);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
    return true;
}

bool PlaysInWindow(void)
{
    return VideoConfig().windowed;
}

bool TakeDisplay(void)
{
    return PlaysInWindow() || CoverDesktop(true);
}

bool ToggleFullScreen(void)
{
    return window != nullptr && !retired && CoverDesktop(!Covers(window));
}
