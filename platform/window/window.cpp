// window.cpp -- the window class, the one SDL window and the thread's message queue
#include <SDL.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/video/present.h"
#include "platform/gdi/gdi.h"
#include "platform/host.h"
#include "platform/kernel/kernel.h"
#include "platform/window/window.h"
#include "platform/winuser.h"

namespace {

struct WindowClass {
    std::string name;
    WNDPROC proc;
};

struct Window {
    SDL_Window *sdl;
    WNDPROC proc;
    bool alive;
    bool needsPaint;
};

std::vector<WindowClass> classes;
Window window = {nullptr, nullptr, false, false};
std::deque<MSG> queue;
bool quitPosted = false;
int quitCode = 0;
int cursorCount = 0;

// From the host table.
bool headlessRun = false;
void (*onScreenshotKey)(void) = nullptr;
bool escapeCloses = false;

// Where the window stood, and its size, before it last covered the desktop: F11 puts it back
// there. Unknown until the window has been a window (a run may start covering the desktop).
SDL_Rect placeBeforeCover = {0, 0, 0, 0};
bool placeKnown = false;
bool beenAWindow = false;
// The window's own size, as the program made it.
int madeWidth = 0;
int madeHeight = 0;
// From the host table: the size and place the window takes as a window (kept from the last
// game), and who is told how it was left.
WindowPlace keptPlace;
void (*onWindowLeft)(bool windowed, const WindowPlace *place) = nullptr;
// A place asked for when the window is made is where the window manager puts its frame, and
// SDL goes on reporting that place until the window is moved; after a move it reports the
// inside's. The kept place is the frame's, so that the window comes back where it was left.
bool movedSinceMade = false;
// The frame's place before the window last covered the desktop.
SDL_Point frameBeforeCover = {0, 0};
// The display name shown when it cannot be opened.
char displayProblem[256];
// Counts what may have lost or replaced the picture in the window (see WindowPictureChanges).
unsigned long pictureChanges = 0;

// A window smaller than this shows a picture too small to play.
const int SMALLEST_SIDE = 160;
// The program's icon, drawn by the project; a run without it simply has none.
const char ICON_FILE[] = "image/icon.png";
const png_uint_32 MAX_ICON_SIDE = 1024;

// Stock handles only need to be distinct and non-null; nothing reads through them.
char iconObject;
char cursorObject;

HWND HandleOf(Window *w)
{
    return reinterpret_cast<HWND>(w);
}

Window *WindowOf(HWND handle)
{
    Window *w = reinterpret_cast<Window *>(handle);
    return (w == &window && window.alive) ? w : nullptr;
}

LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam)
{
    return window.proc(HandleOf(&window), message, wParam, lParam);
}

// Focus and the pointer coming and going leave the picture as it was; any other change to the
// window (exposed, resized, shown again, moved) may not.
bool MayLosePicture(Uint8 event)
{
    return event != SDL_WINDOWEVENT_FOCUS_GAINED && event != SDL_WINDOWEVENT_FOCUS_LOST &&
           event != SDL_WINDOWEVENT_ENTER && event != SDL_WINDOWEVENT_LEAVE &&
           event != SDL_WINDOWEVENT_TAKE_FOCUS && event != SDL_WINDOWEVENT_CLOSE;
}

// Turns the desktop's window events into the messages a Windows program would get, and drops
// the input events: the devices read SDL's own state, so the queue must not grow with them.
void PumpDesktopEvents()
{
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) == 1) {
        if (window.alive)
            PostMessageA(HandleOf(&window), WM_CLOSE, 0, 0);
    }
    if (EndSignalled() && window.alive) {
        ForgetEndSignal();
        PostMessageA(HandleOf(&window), WM_CLOSE, 0, 0);
    }
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1) {
        if (!window.alive || event.window.windowID != SDL_GetWindowID(window.sdl))
            continue;
        if (event.window.event == SDL_WINDOWEVENT_MOVED)
            movedSinceMade = true;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            PostMessageA(HandleOf(&window), WM_CLOSE, 0, 0);
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
            window.needsPaint = true;
        if (MayLosePicture(event.window.event))
            pictureChanges++;
    }
    // The player's own keys: the game never looks at F11 or F12, and Escape only when its
    // input comes from the keyboard.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYDOWN) == 1) {
        if (event.key.repeat)
            continue;
        if (event.key.keysym.scancode == SDL_SCANCODE_F11)
            ToggleFullScreen();
        else if (event.key.keysym.scancode == SDL_SCANCODE_F12 && onScreenshotKey)
            onScreenshotKey();
        else if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE && escapeCloses)
            RequestClose();
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void SetIcon(SDL_Window *sdl)
{
    // Found like the pictures: beside the program's data, wherever it is installed.
    std::string path = FindDataFile(ICON_FILE);
    if (access(path.c_str(), F_OK) != 0)
        return;
    png_image picture = {};
    picture.version = PNG_IMAGE_VERSION;
    bool read = png_image_begin_read_from_file(&picture, path.c_str()) != 0;
    // An icon is small; a header claiming more is a damaged file, not a picture to allocate.
    if (read && (picture.width > MAX_ICON_SIDE || picture.height > MAX_ICON_SIDE)) {
        png_image_free(&picture);
        std::fprintf(stderr, "zaf: %s: larger than %ux%u; the window has no icon\n", ICON_FILE,
                     (unsigned)MAX_ICON_SIDE, (unsigned)MAX_ICON_SIDE);
        return;
    }
    picture.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(read ? PNG_IMAGE_SIZE(picture) : 0);
    if (!read || !png_image_finish_read(&picture, nullptr, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "zaf: %s: %s; the window has no icon\n", ICON_FILE, picture.message);
        png_image_free(&picture);
        return;
    }
    SDL_Surface *icon = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), (int)picture.width, (int)picture.height, 32, (int)picture.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr)
        return;
    SDL_SetWindowIcon(sdl, icon);
    SDL_FreeSurface(icon);
}

} // namespace

unsigned long WindowPictureChanges(void)
{
    return pictureChanges;
}

SDL_Window *SdlWindowOf(HWND handle)
{
    Window *w = WindowOf(handle);
    return w ? w->sdl : nullptr;
}

bool IsInvisibleVideo(void)
{
    const char *driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

void ConfigureWindowPlace(const WindowPlace &place,
                          void (*windowLeft)(bool windowed, const WindowPlace *place))
{
    keptPlace = place;
    onWindowLeft = windowLeft;
}

static bool Covers(SDL_Window *sdl);
// Whether TellWindowLeft has spoken for the window made last.
static bool leftTold = false;

// Where the window's frame stands (see movedSinceMade).
static SDL_Point FramePlace(SDL_Window *sdl)
{
    SDL_Point at = {0, 0};
    SDL_GetWindowPosition(sdl, &at.x, &at.y);
    int top = 0, left = 0;
    if (movedSinceMade && SDL_GetWindowBordersSize(sdl, &top, &left, nullptr, nullptr) == 0) {
        at.x -= left;
        at.y -= top;
    }
    return at;
}

// Says how the window is left: covering the desktop or not, and its size and place the last
// time it was a window (those it was given, if it never was one).
static void TellWindowLeft(SDL_Window *sdl)
{
    if (!onWindowLeft || leftTold)
        return;
    leftTold = true;
    bool windowed = !Covers(sdl);
    WindowPlace place = keptPlace;
    if (windowed) {
        SDL_GetWindowSize(sdl, &place.width, &place.height);
        SDL_Point frame = FramePlace(sdl);
        place.x = frame.x;
        place.y = frame.y;
        place.placed = true;
    } else if (placeKnown && beenAWindow) {
        place = WindowPlace{placeBeforeCover.w, placeBeforeCover.h, true, frameBeforeCover.x,
                            frameBeforeCover.y};
    }
    onWindowLeft(windowed, &place);
}

void ConfigureWindow(bool headless, void (*screenshotKey)(void), bool escapeEnds)
{
    headlessRun = headless;
    onScreenshotKey = screenshotKey;
    escapeCloses = escapeEnds;
}

// The name of the display SDL was sent to, as the user would recognise it.
static const char *DisplayName(void)
{
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
        return wayland;
    return x11 ? x11 : "";
}

bool OpenWindowSystem(const char **why)
{
    if (headlessRun) {
        // Offscreen rather than dummy: this SDL's dummy driver also opens udev and reads every
        // input device (a millisecond), for input a headless run never takes.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Set but empty is unset, to SDL and here: no display must not mean an invisible run.
    const char *asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && !*asked) {
        unsetenv("SDL_VIDEODRIVER");
        asked = nullptr;
    }
    if (!asked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        *why = "cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // With only an X display named, SDL is kept from probing (and complaining about) others.
    if (!asked && !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (!asked)
        std::snprintf(displayProblem, sizeof displayProblem, "cannot open the display '%s'",
                      DisplayName());
    else
        std::snprintf(displayProblem, sizeof displayProblem,
                      "cannot open the display through SDL's '%s' driver", asked);
    StartFontSearch();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *why = displayProblem;
        return false;
    }
    // SDL falls back on drivers that show nothing; those count only when asked for by name.
    if (!asked && IsInvisibleVideo()) {
        SDL_Quit();
        *why = displayProblem;
        return false;
    }
    CatchEndSignals();
    return true;
}

void CloseWindowSystem(void)
{
    if (window.sdl) {
        // A program may end without destroying its window.
        TellWindowLeft(window.sdl);
        SDL_DestroyWindow(window.sdl);
    }
    window = Window{nullptr, nullptr, false, false};
    placeKnown = false;
    classes.clear();
    queue.clear();
    quitPosted = false;
    ReleaseEndSignals();
    CloseAllFonts();
    SDL_Quit();
}

ATOM RegisterClassExA(const WNDCLASSEXA *windowClass)
{
    if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA) || !windowClass->lpfnWndProc ||
        !windowClass->lpszClassName)
        return 0;
    for (const WindowClass &c : classes)
        if (c.name == windowClass->lpszClassName)
            return 0;
    classes.push_back({windowClass->lpszClassName, windowClass->lpfnWndProc});
    return (ATOM)(0xC000 + classes.size() - 1);
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, LPVOID)
{
    const WindowClass *found = nullptr;
    for (const WindowClass &c : classes)
        if (className && c.name == className)
            found = &c;
    // The program has one window; a second, or one made after it was destroyed, is refused.
    if (!found || window.sdl)
        return nullptr;

    // A window the desktop's manager can frame, move and resize; one that is to cover the
    // desktop at once starts without a frame, so that none shows before it does.
    Uint32 flags = SDL_WINDOW_RESIZABLE | ((style & WS_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    bool windowed = StartsWindowed();
    // As a window it takes the size and place it was left at last time, when they are known.
    bool kept = keptPlace.width >= SMALLEST_SIDE && keptPlace.height >= SMALLEST_SIDE;
    movedSinceMade = false;
    frameBeforeCover = SDL_Point{keptPlace.x, keptPlace.y};
    madeWidth = kept ? keptPlace.width : width;
    madeHeight = kept ? keptPlace.height : height;
    placeBeforeCover = SDL_Rect{keptPlace.x, keptPlace.y, madeWidth, madeHeight};
    placeKnown = kept && keptPlace.placed;
    if (!windowed) {
        flags |= SDL_WINDOW_BORDERLESS;
    } else {
        x = placeKnown ? keptPlace.x : SDL_WINDOWPOS_CENTERED;
        y = placeKnown ? keptPlace.y : SDL_WINDOWPOS_CENTERED;
        width = madeWidth;
        height = madeHeight;
    }
    SDL_Window *sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    if (!sdl)
        return nullptr;
    SDL_SetWindowMinimumSize(sdl, SMALLEST_SIDE, SMALLEST_SIDE);
    leftTold = false;
    beenAWindow = windowed;
    // Nobody sees the icon of a window that is never shown.
    if (!IsInvisibleVideo())
        SetIcon(sdl);
    window = Window{sdl, found->proc, true, (style & WS_VISIBLE) != 0};
    if (Send(WM_CREATE, 0, 0) == -1) {
        window.alive = false;
        return nullptr;
    }
    return HandleOf(&window);
}

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE) {
        DestroyWindow(handle);
    } else if (message == WM_PAINT) {
        // Painting nothing still validates the window, or the paint would come back at once.
        PAINTSTRUCT paint;
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
    }
    return 0;
}

BOOL DestroyWindow(HWND handle)
{
    Window *w = WindowOf(handle);
    if (!w)
        return FALSE;
    Send(WM_DESTROY, 0, 0);
    TellWindowLeft(w->sdl);
    // The SDL window itself lives on, hidden, until the platform closes: the display may still
    // present into it until the program has shut its services down.
    SDL_HideWindow(w->sdl);
    w->alive = false;
    return TRUE;
}

HDC BeginPaint(HWND handle, PAINTSTRUCT *paint)
{
    Window *w = WindowOf(handle);
    if (paint)
        std::memset(paint, 0, sizeof *paint);
    if (w)
        w->needsPaint = false;
    return nullptr;
}

BOOL EndPaint(HWND, const PAINTSTRUCT *)
{
    return TRUE;
}

HICON LoadIconA(HINSTANCE, LPCSTR)
{
    return reinterpret_cast<HICON>(&iconObject);
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR)
{
    return reinterpret_cast<HCURSOR>(&cursorObject);
}

int ShowCursor(BOOL show)
{
    cursorCount += show ? 1 : -1;
    SDL_ShowCursor(cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCount;
}

BOOL GetWindowRect(HWND handle, RECT *rect)
{
    Window *w = WindowOf(handle);
    if (!w || !rect)
        return FALSE;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(w->sdl, &x, &y);
    SDL_GetWindowSize(w->sdl, &width, &height);
    *rect = RECT{x, y, x + width, y + height};
    return TRUE;
}

BOOL PeekMessageA(MSG *msg, HWND, UINT, UINT, UINT removeFlags)
{
    PumpDesktopEvents();
    MSG taken = {};
    if (!queue.empty()) {
        taken = queue.front();
        if (removeFlags & PM_REMOVE)
            queue.pop_front();
    } else if (quitPosted) {
        taken.message = WM_QUIT;
        taken.wParam = (WPARAM)quitCode;
        if (removeFlags & PM_REMOVE)
            quitPosted = false;
    } else if (window.alive && window.needsPaint) {
        // Like Windows, a paint message is made, not queued, while the window stays invalid.
        taken.hwnd = HandleOf(&window);
        taken.message = WM_PAINT;
    } else {
        return FALSE;
    }
    taken.time = SDL_GetTicks();
    if (msg)
        *msg = taken;
    return TRUE;
}

BOOL TranslateMessage(const MSG *)
{
    return FALSE;
}

LRESULT DispatchMessageA(const MSG *msg)
{
    if (!msg || !WindowOf(msg->hwnd))
        return 0;
    return Send(msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (handle && !WindowOf(handle))
        return FALSE;
    queue.push_back(MSG{handle, message, wParam, lParam, 0, {0, 0}});
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    quitPosted = true;
    quitCode = exitCode;
}

HWND TheWindow(void)
{
    return window.alive ? HandleOf(&window) : nullptr;
}

void RequestClose(void)
{
    if (window.alive)
        PostMessageA(HandleOf(&window), WM_CLOSE, 0, 0);
}

static bool Covers(SDL_Window *sdl)
{
    return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool IsFullScreen(void)
{
    return window.sdl && Covers(window.sdl);
}

bool CoverDesktop(SDL_Window *sdl, bool cover)
{
    // The new size's events come with the next pump, maybe after the next frame is shown.
    pictureChanges++;
    if (cover && !Covers(sdl) && beenAWindow) {
        SDL_GetWindowPosition(sdl, &placeBeforeCover.x, &placeBeforeCover.y);
        SDL_GetWindowSize(sdl, &placeBeforeCover.w, &placeBeforeCover.h);
        frameBeforeCover = FramePlace(sdl);
        placeKnown = true;
    }
    // The window is also sized by hand, and without its frame: without a window manager the
    // full-screen request alone leaves it as it was.
    SDL_DisplayMode desktop;
    int display = SDL_GetWindowDisplayIndex(sdl);
    if (cover && SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) == 0) {
        SDL_SetWindowBordered(sdl, SDL_FALSE);
        SDL_SetWindowPosition(sdl, 0, 0);
        SDL_SetWindowSize(sdl, desktop.w, desktop.h);
    }
    if (SDL_SetWindowFullscreen(sdl, cover ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return false;
    if (!cover) {
        beenAWindow = true;
        SDL_SetWindowBordered(sdl, SDL_TRUE);
        if (placeKnown) {
            SDL_SetWindowSize(sdl, placeBeforeCover.w, placeBeforeCover.h);
            SDL_SetWindowPosition(sdl, placeBeforeCover.x, placeBeforeCover.y);
        } else {
            SDL_SetWindowSize(sdl, madeWidth, madeHeight);
            SDL_SetWindowPosition(sdl, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
    return true;
}

bool ToggleFullScreen(void)
{
    if (!window.alive)
        return false;
    return CoverDesktop(window.sdl, !Covers(window.sdl));
}
