// host.h -- what the program around the game sets before WinMain: how frames are shown, where the
// clock and the input come from, and who sees each frame (handed to the services once, at start-up)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dinput.h"
#include "platform/wintypes.h"

// The most of an outside text a message shows: a long path, not a page of it.
static const size_t QUOTE_LIMIT = 160;

// The window's size and place as a window, as the player left them.
struct WindowPlace {
    int width = 0; // 0: the game's own size
    int height = 0;
    bool placed = false; // false: centred on the display
    int x = 0;
    int y = 0;
};

// Every field may stay empty: the desktop, its devices and the system's clock are then used.
struct HostTable {
    // SDL's offscreen video driver: nothing is shown; frames are still made.
    bool headless = false;
    // Nothing is to be heard: no audio device is opened.
    bool silent = false;
    // Start in a window instead of covering the desktop.
    bool windowed = false;
    // The window's size and place when it is, or becomes, a window.
    WindowPlace window;
    // Called once as the window goes, with whether it was a window then and its size and place
    // the last time it was one (those it was given, if it never was).
    void (*windowLeft)(bool windowed, const WindowPlace *place) = nullptr;
    // Enlarge the frame by whole factors only, with black borders, instead of the sharp fit.
    bool integerScaling = false;
    // Stands in for the system's millisecond count behind GetTickCount.
    DWORD (*readTicks)(void) = nullptr;
    // Stand in for the keyboard and the mouse behind their GetDeviceState.
    void (*readKeyboard)(BYTE keys[256]) = nullptr;
    void (*readMouse)(DIMOUSESTATE *mouse) = nullptr;
    // See each snapshot as the game is given it, whatever its source.
    void (*tapKeyboard)(const BYTE keys[256]) = nullptr;
    void (*tapMouse)(const DIMOUSESTATE *mouse) = nullptr;
    // Called with each of the program's frames as it is shown (a flip, or a copy onto the
    // window), numbered from 1; pitch is in bytes and the pixels are 5.6.5.
    void (*framePresented)(long number, const uint16_t *pixels, int width, int height,
                           int pitch) = nullptr;
    // Called when the player presses the screenshot key, F12.
    void (*screenshotKey)(void) = nullptr;
    // The installed data folder, looked in last for a file the working directory lacks (after
    // $ZAF_DATA_DIR and the XDG data folders, which are read when the table is installed).
    const char *dataDir = nullptr;
    // Called when the display goes away mid-run (the X server ends): finishes what the run was
    // writing before the program says so and ends with status 1.
    void (*displayLost)(void) = nullptr;
    // The real Escape key closes the window, as the desktop's close button does: for a run whose
    // input comes from elsewhere (a replay shown to watch), where the game never sees the key.
    bool escapeCloses = false;
};

// Gives each service the part of the table it uses; they keep their own copies, so the table
// may go afterwards. Null gives back the defaults. Called before OpenWindowSystem; a test that
// makes platform objects without it gets the defaults.
void InstallHost(const HostTable *table);

// Starts the font search, SDL's video and events and the end signals; false when there is no
// display, with the reason in *why ("cannot open the display ':1'").
bool OpenWindowSystem(const char **why);
// Forgets the window and its queue, closes the fonts and stops SDL; after WinMain has returned.
void CloseWindowSystem(void);

// The system's own millisecond count, beneath whatever stands in for GetTickCount.
DWORD SystemTickCount(void);
// Returns once the system's count has reached tick (compared across its wrap); in the browser,
// the page has its turn meanwhile.
void WaitUntilTick(DWORD tick);
// Asks the program's window to close, as the desktop's close button does; once is enough.
void RequestClose(void);

// Opens path for reading without waiting on a FIFO with no writer or a device: anything but a
// regular file is refused before a byte is read. The descriptor (blocking again), or -1 with
// errno saying why: the system's reason, EISDIR for a directory, ENODEV for any other kind.
int OpenRegularFile(const char *path);

// The user's own data folder by the XDG rules: $XDG_DATA_HOME, or else $HOME/.local/share,
// each only when absolute; empty when there is neither.
std::string UserDataHome(void);

// Text from outside the program (a path, a variable of the environment) as a message quotes
// it: between single quotes, at most limit bytes of it (never half a character) followed by
// "...". Printable ASCII and printable UTF-8 read as themselves; a control (C0, DEL, C1), a
// byte of invalid UTF-8, a character that reorders or hides text (bidi controls, zero-width
// ones) and the backslash are shown as \xNN a byte, so that it can neither break the message's
// line, nor reach the terminal as a control sequence, nor be read back two ways.
std::string QuoteText(const std::string &text, size_t limit = QUOTE_LIMIT);

// count 5.6.5 pixels as 8-bit red, green, blue triples in rgb (3 * count bytes), each channel
// exactly as the window shows it: round(v * 255 / max), so white is 255, 255, 255.
void ExpandRgbRow(const uint16_t *pixels, uint8_t *rgb, int count);

// A picture of 8-bit red, green, blue triples, row by row from the top, as a whole PNG file's
// bytes in *png. False with the reason in *why.
bool EncodePng(const uint8_t *rgb, int width, int height, std::vector<uint8_t> *png,
               std::string *why);
