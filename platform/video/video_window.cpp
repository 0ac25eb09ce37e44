// video_window.cpp -- the program's one SDL window: made, placed, covering the desktop or framed
#include <SDL.h>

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

} // namespace

SDL_Window *MakeVideoWindow(const char *title, int x, int y, int width, int height, bool shown)
{
    if (window != nullptr)
        return nullptr;
    // A window the desktop's manager can frame, move and resize; one that is to cover the
    // desktop at once starts without a frame, so that none shows before it does.
    Uint32 flags = SDL_WINDOW_RESIZABLE | (shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    bool windowed = PlaysInWindow();
    // As a window it takes the size and place it was left at last time, when they are known.
    const WindowPlace kept = KeptPlace();
    bool sized = kept.width >= SMALLEST_SIDE && kept.height >= SMALLEST_SIDE;
    madeWidth = sized ? kept.width : width;
    madeHeight = sized ? kept.height : height;
    placeBeforeCover = SDL_Rect{kept.x, kept.y, madeWidth, madeHeight};
    frameBeforeCover = SDL_Point{kept.x, kept.y};
    placeKnown = sized && kept.placed;
    if (!windowed) {
        flags |= SDL_WINDOW_BORDERLESS;
    } else {
        x = placeKnown ? kept.x : SDL_WINDOWPOS_CENTERED;
        y = placeKnown ? kept.y : SDL_WINDOWPOS_CENTERED;
        width = madeWidth;
        height = madeHeight;
    }
    window = SDL_CreateWindow(title, x, y, width, height, flags);
    if (window == nullptr)
        return nullptr;
    SDL_SetWindowMinimumSize(window, SMALLEST_SIDE, SMALLEST_SIDE);
    SDL_GetWindowPosition(window, &madeAt.x, &madeAt.y);
    leftTold = false;
    beenAWindow = windowed;
    retired = false;
    // Nobody sees the icon of a window that is never shown.
    if (!IsInvisibleVideo())
        SetProgramIcon(window);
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
    // The window is also sized by hand, and without its frame: without a window manager the
    // full-screen request alone leaves it as it was.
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
