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
// Counts what may have lost or replaced the picture in the window (see WindowPictureChanges).
unsigned long pictureChanges = 0;

// A window smaller than this shows a picture too small to play.
const int SMALLEST_SIDE = 160;

bool Covers(SDL_Window *sdl)
{
    return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

} // namespace

SDL_Window *MakeVideoWindow(const char *title, int x, int y, int width, int height, bool shown)
{
    if (window != nullptr)
        return nullptr;
    // A window the desktop's manager can frame, move and resize; one that is to cover the
    // desktop at once starts without a frame, so that none shows before it does.
    Uint32 flags = SDL_WINDOW_RESIZABLE | (shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    bool windowed = VideoConfig().windowed;
    if (!windowed)
        flags |= SDL_WINDOW_BORDERLESS;
    else
        x = y = SDL_WINDOWPOS_CENTERED;
    window = SDL_CreateWindow(title, x, y, width, height, flags);
    if (window == nullptr)
        return nullptr;
    SDL_SetWindowMinimumSize(window, SMALLEST_SIDE, SMALLEST_SIDE);
    madeWidth = width;
    madeHeight = height;
    placeKnown = false;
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
    if (window != nullptr)
        SDL_HideWindow(window);
    retired = true;
}

void EndFullScreen(void)
{
    if (window != nullptr)
        SDL_SetWindowFullscreen(window, 0);
}

void DestroyVideoWindow(void)
{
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

bool ToggleFullScreen(void)
{
    return window != nullptr && !retired && CoverDesktop(!Covers(window));
}
