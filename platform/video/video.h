// video.h -- the video service, the one owner of the SDL window and its pixels: SDL's video, the
// window, full screen, the desktop's events and who sees the frames (the window module builds
// the message queue on it)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

// The window's size and place as a window, as the player left them.
struct WindowPlace {
    int width = 0; // 0: the game's own size
    int height = 0;
    bool placed = false; // false: centred on the display
    int x = 0;
    int y = 0;
};

// What one present sent to the window.
struct ShownPicture {
    // 5.6.5 pixels, pitch bytes a row, valid until the surface is drawn on again; null when a
    // presenter opens or closes, and nothing is shown yet.
    const uint16_t *pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    // Which of the program's frames it is (a flip, or a copy onto the window), numbered from 1;
    // 0 for what is shown between frames (a fill or text on the primary).
    long frame = 0;
};

// Where the program tells the player what came of a key they pressed ("Saved zaf-....png"): a
// short line shown over the picture on the window for about two seconds, from the next present
// on, and never drawn into the frames the sinks see. A later line takes the place of the one
// shown. The board is the video's and outlives every run; it may be told from any thread, at
// any time (a line told with no window to show it on is dropped).
class NoticeBoard {
public:
    virtual ~NoticeBoard() = default;
    virtual void Notice(const std::string &text) = 0;
};

// Sees what the window shows: a screenshot taker, the page that keeps the last frame.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void PictureShown(const ShownPicture &picture) = 0;
    // The player pressed the screenshot key, F12; what came of it goes on notices, now or later.
    virtual void ScreenshotAsked(NoticeBoard &notices) { (void)notices; }
};

// Keeps the window's size and place between games.
class WindowKeeper {
public:
    virtual ~WindowKeeper() = default;
    // Where and how large the window is to be as a window, as it was left last time.
    virtual WindowPlace KeptPlace() const = 0;
    // Told once as the window goes: whether it was a window then, and its size and place the
    // last time it was one (the kept ones, if it never was).
    virtual void WindowLeft(bool windowed, const WindowPlace &place) = 0;
};

// Told when the display goes away mid-run (the X server ends), before the program says so and
// ends with status 1: what the run was writing is finished here.
class DisplayLoss {
public:
    virtual ~DisplayLoss() = default;
    virtual void DisplayLost() = 0;
};

// Tells the window's events that the program was asked from outside to end (an end signal):
// the event pump asks once a frame, and closes the window as the desktop's close button does.
class EndNotice {
public:
    virtual ~EndNotice() = default;
    // True once for each time the program was asked to end since the last call.
    virtual bool TakeEnd() = 0;
};

// What the program around the game sets for everything that shows frames. The objects are the
// caller's and must outlive the run; null ones are not there.
struct VideoHost {
    // SDL's offscreen video driver: nothing is shown; frames are still made.
    bool headless = false;
    // Start in a window instead of covering the desktop.
    bool windowed = false;
    // Enlarge the frame by whole factors only, with black borders, instead of the sharp fit.
    bool integerScaling = false;
    // The real Escape key closes the window, as the desktop's close button does: for a run whose
    // input comes from elsewhere (a replay shown to watch), where the game never sees the key.
    bool escapeCloses = false;
    // Who sees each present, in this order.
    std::vector<FrameSink *> frameSinks;
    WindowKeeper *windowKeeper = nullptr;
    DisplayLoss *displayLoss = nullptr;
    EndNotice *endNotice = nullptr;
};
// Takes the video's part of the host, once, before the window system opens.
void ConfigureVideo(const VideoHost &host);
const VideoHost &VideoConfig(void);

// count 5.6.5 pixels as 8-bit red, green, blue triples in rgb (3 * count bytes), each channel
// exactly as the window shows it: round(v * 255 / max), so white is 255, 255, 255.
void ExpandRgbRow(const uint16_t *pixels, uint8_t *rgb, int count);

// A picture of 8-bit red, green, blue triples, row by row from the top, as a whole PNG file's
// bytes in *png. False with the reason in *why.
bool EncodePng(const uint8_t *rgb, int width, int height, std::vector<uint8_t> *png,
               std::string *why);

// Starts SDL's video and events on the display the environment names (or SDL's offscreen driver
// when headless); false with the reason in *why when there is no display to show on.
bool OpenVideo(const char **why);
// Destroys the window and stops SDL's video.
void CloseVideo(void);
// True when SDL runs a driver that shows nothing (dummy or offscreen).
bool IsInvisibleVideo(void);

// Makes the program's one window; null when it cannot be made or one already exists. As a
// window it takes the size and place the window keeper has (fitted to the displays, see
// FitWindowPlace), or the size given, centred. One that is to cover the desktop at once covers
// it before it is shown: through the window manager, from that place, where there is one that
// does (see ManagerCoversDesktop); otherwise it starts without a frame at the place and size
// given, and is sized to the desktop by hand.
SDL_Window *MakeVideoWindow(const char *title, int x, int y, int width, int height, bool shown);
// The program's window, or null before it is made and after CloseVideo.
SDL_Window *VideoWindow(void);
// Hides the window; it lives on until CloseVideo, for presents during the program's shut-down.
void HideVideoWindow(void);
// Where the window stands on the screen and its size.
void GetVideoWindowPlace(int *x, int *y, int *width, int *height);
// Shows or hides the desktop's pointer over the window.
void ShowVideoPointer(bool show);

// Whether the game shows in a window rather than covering the desktop, as the player asked: the
// one place that decides it. The window is made framed or not by it, and an exclusive display
// mode follows it (TakeDisplay); F11 switches later.
bool PlaysInWindow(void);
// What an exclusive display mode does to the window: covers the desktop, unless the game plays
// in a window. False when refused.
bool TakeDisplay(void);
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
// A display's part that windows may take (its usable bounds), in the desktop's coordinates.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
// Where a window of place's size (and place, when it has one) goes among the displays' areas,
// the first display's first: larger than the area of its display (the one it shows most on,
// else the nearest; the first for a window to be centred), it is reduced to fit, never below
// smallest; placed where it shows on no display, or too little of it to take hold of, or
// reduced, it is moved wholly onto that display, as near as it can be to where it was.
WindowPlace FitWindowPlace(const WindowPlace &place, const std::vector<ScreenArea> &areas,
                           int smallest);
// Whether the desktop has a window manager that covers it with a window when asked (X's EWMH
// full screen): it then gives the window back its own place and frame when asked to stop, as
// the program could not do exactly. False without one, and where the desktop is not X's.
bool ManagerCoversDesktop(SDL_Window *window);
// Destroys the window; CloseVideo's first step.
void DestroyVideoWindow(void);
// Gives window the program's icon, when the data folders have one.
void SetProgramIcon(SDL_Window *window);
// Once SDL's video has started: on X, a server that goes away (or an error nobody expected)
// finishes the run and ends it with status 1, saying "zaf: lost the display 'name'".
void WatchDisplay(const char *name);
