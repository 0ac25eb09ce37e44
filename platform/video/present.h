// present.h -- puts a finished frame on the program's window, scaled to fit
#pragma once

struct SDL_Window;
struct SDL_Surface;
struct SDL_Palette;

// Gets ready to show frames of the given size on window. False when already open.
bool OpenPresenter(SDL_Window *window, int width, int height);
void ClosePresenter(void);
bool IsPresenterOpen(void);
// Shows frame (5.6.5, or palette indexes seen through palette). Never waits for the retrace.
// A counted present is one of the program's frames (a flip, or a copy onto the window), the
// ones the host's framePresented sees; fills and text on the primary surface show uncounted.
bool PresentFrame(SDL_Surface *frame, SDL_Palette *palette, bool counted = false);
