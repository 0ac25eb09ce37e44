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

// From the host table: SDL's dummy drivers, and who hears the screenshot key.
void ConfigureWindow(bool headless, void (*screenshotKey)(void));

// SIGHUP and SIGQUIT, from OpenWindowSystem to CloseWindowSystem, only mark that the game should
// end; the event pump asks the window to close (end_signals.cpp).
void CatchEndSignals(void);
void ReleaseEndSignals(void);
bool EndSignalled(void);
void ForgetEndSignal(void);
