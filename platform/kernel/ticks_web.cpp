// ticks_web.cpp -- the kernel's millisecond tick count in the browser, whose waits give the page
// its turn: the game runs on the page's one thread, which draws and takes input only between them
#include <emscripten.h>

#include <ctime>

#include "platform/kernel/kernel.h"
#include "platform/winbase.h"

// Gives the page ms milliseconds, then comes back (the program is built with ASYNCIFY, which
// unwinds the stack to here and back). A timer set from a timer's own callback is held to 4 ms
// once they nest; set from a message instead, it runs when asked.
EM_ASYNC_JS(void, SleepOnPage, (int ms), {
    await new Promise(function(resume) {
        var channel = new MessageChannel();
        channel.port1.onmessage = function() { setTimeout(resume, ms); };
        channel.port2.postMessage(0);
    });
});

// The page's clock counts from its opening; the wall clock at the first read is added, so that
// each run seeds its generator differently, as the desktop's count since boot does.
static double clockBase = -1;

static unsigned long long NowMs(void)
{
    if (clockBase < 0) {
        timespec wall = {};
        clock_gettime(CLOCK_REALTIME, &wall);
        clockBase = (double)wall.tv_sec * 1000.0 - emscripten_get_now();
    }
    return (unsigned long long)(clockBase + emscripten_get_now());
}

// The millisecond the previous read returned, and how many reads in a row returned it.
static unsigned long long lastRead = 0;
static int readsOfLast = 0;

// As on the desktop, a fourth read within one millisecond waits for the next; here the wait is
// the page's turn to show the frame and take the input.
DWORD SystemTickCount(void)
{
    unsigned long long ms = NowMs();
    if (ms == lastRead && ++readsOfLast > 3) {
        SleepOnPage(1);
        ms = NowMs();
    }
    if (ms != lastRead)
        readsOfLast = 1;
    lastRead = ms;
    return (DWORD)ms;
}

void WaitUntilTick(DWORD tick)
{
    for (;;) {
        int left = (int)(tick - (DWORD)NowMs());
        if (left <= 0)
            return;
        SleepOnPage(left);
    }
}

DWORD GetTickCount(void)
{
    TickSource *ticks = KernelConfig().ticks;
    return ticks ? ticks->ReadTicks() : SystemTickCount();
}
