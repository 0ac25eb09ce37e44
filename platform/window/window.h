// window.h -- what the rest of the platform layer may know of the one window (never the program)
#pragma once

#include "platform/wintypes.h"

struct SDL_Window;

// The SDL window behind a window handle, or null for a handle that is not the live window.
SDL_Window *SdlWindowOf(HWND window);
// The program's window while it is alive, else null.
HWND TheWindow(void);
// True when SDL runs a driver that shows nothing (dummy or offscreen).
bool IsInvisibleVideo(void);
// Goes up whenever the window may have lost the picture it showed (exposed, resized, shown
// again): what was sent to it before then must be sent again.
unsigned long WindowPictureChanges(void);

// From the host table: SDL's dummy drivers, who hears the screenshot key, and whether the real
// Escape key closes the window (when the game's input comes from elsewhere).
void ConfigureWindow(bool headless, void (*screenshotKey)(void), bool escapeEnds);

struct WindowPlace;
// From the host table: the window's size and place as a window, kept from the last game, and
// who is told, as the window goes, how it was left.
void ConfigureWindowPlace(const WindowPlace &place,
                          void (*windowLeft)(bool windowed, const WindowPlace *place));

// Makes window cover the desktop, or go back to a framed window where it stood before, at the
// size it had; false when refused.
bool CoverDesktop(SDL_Window *window, bool cover);
// Between covering the desktop and a framed window; false when there is no window.
bool ToggleFullScreen(void);
// True while the program's window covers the desktop.
bool IsFullScreen(void);
