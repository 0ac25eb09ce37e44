// window.h -- the window service: the program's window handle and its message queue, as the rest
// of the platform and the program around the game may know them
#pragma once

#include "platform/wintypes.h"

struct SDL_Window;

// The SDL window behind a window handle, or null for a handle that is not the live window.
SDL_Window *SdlWindowOf(HWND window);
// Forgets the window, its classes and the queue, at the end of the run.
void ForgetWindows(void);
// Asks the program's window to close, as the desktop's close button does; once is enough.
void RequestClose(void);
