// present.h -- puts a finished frame on the window, scaled to fit, and remembers which it was
#pragma once

#include <cstdint>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Palette;

// From the host table, once at start-up: nothing shown when headless; a window rather than the
// whole desktop at first; who sees each of the program's frames.
void ConfigureDisplay(bool headless, bool windowed,
                      void (*framePresented)(long number, const uint16_t *pixels, int width,
                                             int height, int pitch));
// Only whole enlargements of the frame, centred, instead of the sharp fit to the whole output.
void ConfigureScaling(bool wholeFactors);
// Whether the display starts in a window rather than covering the desktop.
bool StartsWindowed(void);

// Gets ready to show frames of the given size on window. False when already open.
bool OpenPresenter(SDL_Window *window, int width, int height);
void ClosePresenter(void);
bool IsPresenterOpen(void);
// Shows frame (5.6.5, or palette indexes seen through palette). Never waits for the retrace.
// A counted present is one of the program's frames (a flip, or a copy onto the window), the
// ones screenshots are numbered by; fills and text on the primary surface show uncounted.
bool PresentFrame(SDL_Surface *frame, SDL_Palette *palette, bool counted = false);
// The program's frames presented so far.
long PresentCount(void);
// The last frame shown, 5.6.5, pitch bytes a row; null before the first present. Valid until
// the surface presented last is drawn on or released.
const uint16_t *ShownFrame(int *width, int *height, int *pitch);

// From the host table: what finishes the run when the display goes away.
void ConfigureDisplayLoss(void (*lost)(void));
// Once SDL's video has started: on X, a server that goes away (or an error nobody expected)
// finishes the run and ends it with status 1, saying "zaf: lost the display 'name'".
void WatchDisplay(const char *name);
