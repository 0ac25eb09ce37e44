// window.h -- what the rest of the platform layer may know of the program's window handle
#pragma once

#include "platform/wintypes.h"

struct SDL_Window;

// The SDL window behind a window handle, or null for a handle that is not the live window.
SDL_Window *SdlWindowOf(HWND window);
// Forgets the window, its classes and the queue, at the end of the run.
void ForgetWindows(void);
