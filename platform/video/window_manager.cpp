// window_manager.cpp -- whether an X desktop's window manager covers it with a window on request,
// as EWMH managers say they do
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/video/video.h"

namespace {

// Set by the handler below: a request about a window that is gone failed. The manager's window
// named on the root may be one left by a manager that has ended.
bool refused = false;

int NoteRefusal(Display *, XErrorEvent *)
{
    refused = true;
    return 0;
}

// The first value of a property of 32-bit items of the type given; 0 when it has none.
unsigned long FirstItem(Display *display, Window window, Atom property, Atom type)
{
    Atom gotType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    unsigned long first = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &gotType, &format,
                           &count, &after, &data) == Success &&
        gotType == type && format == 32 && count == 1)
        first = ((unsigned long *)data)[0];
    if (data != nullptr)
        XFree(data);
    return first;
}

bool Lists(Display *display, Window window, Atom property, Atom wanted)
{
    Atom gotType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, XA_ATOM, &gotType, &format,
                           &count, &after, &data) == Success &&
        gotType == XA_ATOM && format == 32)
        for (unsigned long i = 0; i < count && !found; i++)
            found = ((Atom *)data)[i] == wanted;
    if (data != nullptr)
        XFree(data);
    return found;
}

} // namespace

bool ManagerCoversDesktop(SDL_Window *window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return false;
    Display *display = info.info.x11.display;
    Window root = DefaultRootWindow(display);
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (check == None || supported == None || fullScreen == None)
        return false;
    // A manager names a window of its own on the root, which names itself again while the
    // manager lives. The program's handler ends the run on an error it does not expect: this
    // one is expected, and kept to these requests.
    XSync(display, False);
    int (*before)(Display *, XErrorEvent *) = XSetErrorHandler(NoteRefusal);
    refused = false;
    Window manager = (Window)FirstItem(display, root, check, XA_WINDOW);
    bool alive = manager != None && (Window)FirstItem(display, manager, check, XA_WINDOW) == manager;
    XSync(display, False);
    XSetErrorHandler(before);
    return alive && !refused && Lists(display, root, supported, fullScreen);
}
