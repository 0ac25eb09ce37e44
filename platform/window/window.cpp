// window.cpp -- the window class, the program's one window and the thread's message queue
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/video/video.h"
#include "platform/window/window.h"
#include "platform/winuser.h"

namespace {

struct WindowClass {
    std::string name;
    WNDPROC proc;
};

// The window as the program sees it; its SDL window belongs to video/.
struct Window {
    WNDPROC proc;
    bool alive;
    bool needsPaint;
};

std::vector<WindowClass> classes;
Window window = {nullptr, false, false};
std::deque<MSG> queue;
bool quitPosted = false;
int quitCode = 0;
int cursorCount = 0;
// When the desktop's events were last taken: the time of the messages taken then.
DWORD newsTime = 0;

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

// Turns what the desktop said into the messages a Windows program would get.
void TakeDesktopNews()
{
    DesktopNews news;
    PumpDesktopEvents(&news);
    newsTime = news.time;
    if (news.closeAsked && window.alive)
        PostMessageA(HandleOf(&window), WM_CLOSE, 0, 0);
    if (news.exposed)
        window.needsPaint = true;
}

} // namespace

SDL_Window *SdlWindowOf(HWND handle)
{
    return WindowOf(handle) ? VideoWindow() : nullptr;
}

void ForgetWindows(void)
{
    window = Window{nullptr, false, false};
    classes.clear();
    queue.clear();
    quitPosted = false;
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
    if (!found || VideoWindow())
        return nullptr;

    bool shown = (style & WS_VISIBLE) != 0;
    if (!MakeVideoWindow(title ? title : "", x, y, width, height, shown))
        return nullptr;
    window = Window{found->proc, true, shown};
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
    // The SDL window itself lives on, hidden, until the platform closes: the display may still
    // present into it until the program has shut its services down.
    HideVideoWindow();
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
    ShowVideoPointer(cursorCount >= 0);
    return cursorCount;
}

BOOL GetWindowRect(HWND handle, RECT *rect)
{
    Window *w = WindowOf(handle);
    if (!w || !rect)
        return FALSE;
    int x = 0, y = 0, width = 0, height = 0;
    GetVideoWindowPlace(&x, &y, &width, &height);
    *rect = RECT{x, y, x + width, y + height};
    return TRUE;
}

BOOL PeekMessageA(MSG *msg, HWND, UINT, UINT, UINT removeFlags)
{
    TakeDesktopNews();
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
    taken.time = newsTime;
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

void RequestClose(void)
{
    if (window.alive)
        PostMessageA(HandleOf(&window), WM_CLOSE, 0, 0);
}
