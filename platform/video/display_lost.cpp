// display_lost.cpp -- the X server gone mid-run (a crash, a logout): the run's files are
// finished and the loss said, instead of Xlib's own words and an unfinished recording
#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/kernel/kernel.h"
#include "platform/video/video.h"

// Made while the display is there: nothing may be worked out once it is gone.
static char lostMessage[QUOTE_LIMIT * 4 + 64];
static char refusedStart[QUOTE_LIMIT * 4 + 64];

static bool finished = false;

static void FinishOnce(void)
{
    DisplayLoss *loss = VideoConfig().displayLoss;
    if (loss != nullptr && !finished) {
        finished = true;
        loss->DisplayLost();
    }
}

// Xlib ends the process as soon as this returns, and no X call may be made any more: the
// run's files are finished, the loss is said, and the process ends without the exit handlers
// of libraries that would still talk to the server.
static int OnDisplayLost(Display *)
{
    FinishOnce();
    std::fputs(lostMessage, stderr);
    _exit(1);
}

// An X error nobody expected (a request refused for want of memory) ends the run, as Xlib's own
// handler would, but in one line and with the run's files finished first. SDL puts handlers of
// its own in place around the requests whose errors it expects, and changes no screen mode
// that would need restoring: the full screen is the desktop's.
static int OnDisplayRefused(Display *display, XErrorEvent *error)
{
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    FinishOnce();
    std::fprintf(stderr, "%s%s (request %u.%u)\n", refusedStart, text,
                 (unsigned)error->request_code, (unsigned)error->minor_code);
    _exit(1);
}

void WatchDisplay(const char *name)
{
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0)
        return;
    std::string quoted = QuoteText(name);
    std::snprintf(lostMessage, sizeof lostMessage, "zaf: lost the display %s\n", quoted.c_str());
    std::snprintf(refusedStart, sizeof refusedStart, "zaf: the display %s refused a request: ",
                  quoted.c_str());
    XSetIOErrorHandler(OnDisplayLost);
    XSetErrorHandler(OnDisplayRefused);
}
