// video.h -- the one owner of the SDL window and its pixels: SDL's video, the window, full screen
// and the desktop's events (platform only; the window module builds the message queue on it)
#pragma once

#include <cstdint>

#include "platform/host.h"

struct SDL_Window;

// From the host table, once at start-up, for everything that shows frames.
struct VideoSettings {
    // SDL's offscreen driver: nothing is shown; frames are still made.
    bool headless = false;
    // Start in a window instead of covering the desktop.
    bool windowed = false;
    // Only whole enlargements of the frame, centred, instead of the sharp fit.
    bool integerScaling = false;
    // Who hears F12.
    void (*screenshotKey)(void) = nullptr;
    // Whether the real Escape key asks the window to close (when the game's input comes from
    // elsewhere and it never sees the key).
    bool escapeCloses = false;
    // Who sees each of the program's frames as it is shown.
    void (*framePresented)(long number, const uint16_t *pixels, int width, int height,
                           int pitch) = nullptr;
    // What finishes the run's files when the display goes away mid-run.
    void (*displayLost)(void) = nullptr;
    // The window's size and place as a window, kept from the last game, and who is told, as
    // the window goes, how it was left.
    WindowPlace window;
    void (*windowLeft)(bool windowed, const WindowPlace *place) = nullptr;
};
void ConfigureVideo(const VideoSettings &settings);
const VideoSettings &VideoConfig(void);

// Starts SDL's video and events on the display the environment names (or SDL's offscreen driver
// when headless); false with the reason in *why when there is no display to show on.
bool OpenVideo(const char **why);
// Destroys the window and stops SDL's video.
void CloseVideo(void);
// True when SDL runs a driver that shows nothing (dummy or offscreen).
bool IsInvisibleVideo(void);

// Makes the program's one window; null when it cannot be made or one already exists. A window
// that is to cover the desktop at once starts without a frame.
SDL_Window *MakeVideoWindow(const char *title, int x, int y, int width, int height, bool shown);
// The program's window, or null before it is made and after CloseVideo.
SDL_Window *VideoWindow(void);
// Hides the window; it lives on until CloseVideo, for presents during the program's shut-down.
void HideVideoWindow(void);
// Where the window stands on the screen and its size.
void GetVideoWindowPlace(int *x, int *y, int *width, int *height);
// Shows or hides the desktop's pointer over the window.
void ShowVideoPointer(bool show);

// Makes the window cover the desktop, or go back to a framed window where it stood before, at
// the size it had; false when refused.
bool CoverDesktop(bool cover);
// Between covering the desktop and a framed window; false when there is no window.
bool ToggleFullScreen(void);
// Like the end of an exclusive mode: the desktop gets its screen back, as the window stands.
void EndFullScreen(void);
// True while the window covers the desktop.
bool IsFullScreen(void);

// What the desktop said since the last pump, for the message queue.
struct DesktopNews {
    // The desktop's close button, a quit signal, or the program's own close key.
    bool closeAsked = false;
    // Part of the window was uncovered and wants painting.
    bool exposed = false;
    // Milliseconds since SDL started, when the pump ran: the time stamp of the messages taken.
    uint32_t time = 0;
};
// Takes the desktop's events: window events become news, F11 and F12 are handled here, and
// input events are dropped (the devices read them through event watches as they are queued).
void PumpDesktopEvents(DesktopNews *news);
// Goes up whenever the window may have lost the picture it showed (exposed, resized, shown
// again, covering the desktop or leaving it): what was sent to it before must be sent again.
unsigned long WindowPictureChanges(void);
// Counts one more such change (the window made, or covering the desktop).
void NoteWindowPictureChange(void);

// Within video/ only.
// Destroys the window; CloseVideo's first step.
void DestroyVideoWindow(void);
// Gives window the program's icon, when the data folders have one.
void SetProgramIcon(SDL_Window *window);
// Once SDL's video has started: on X, a server that goes away (or an error nobody expected)
// finishes the run and ends it with status 1, saying "zaf: lost the display 'name'".
void WatchDisplay(const char *name);
