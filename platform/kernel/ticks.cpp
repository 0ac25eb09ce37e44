// ticks.cpp -- the kernel's millisecond tick count, from the system's steady clock
#include <cerrno>
#include <ctime>

#include "platform/host.h"
#include "platform/kernel/kernel.h"
#include "platform/winbase.h"

// From the host table.
static DWORD (*tickSource)(void) = nullptr;

void ConfigureTicks(DWORD (*readTicks)(void))
{
    tickSource = readTicks;
}

// The millisecond the previous read returned, and how many reads in a row returned it.
static unsigned long long lastRead = 0;
static int readsOfLast = 0;

static unsigned long long MonotonicMs(void)
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (unsigned long long)now.tv_sec * 1000ull + (unsigned long long)now.tv_nsec / 1000000ull;
}

// Milliseconds since boot, like Windows, so that each run seeds its generator differently.
// The game's frame clock asks for the count in a tight loop until its frame's time has passed;
// a fourth read in the same millisecond therefore sleeps until the next begins, and the loop
// turns a few times a millisecond instead of holding a core. Three reads may share one without
// waiting: the read that ends the wait, the one the frame clock returns, and the next frame's
// mark all fall in the same millisecond, and a sleep among them would lengthen every frame.
// No read waits longer than to the next millisecond.
DWORD SystemTickCount(void)
{
    unsigned long long ms = MonotonicMs();
    if (ms == lastRead && ++readsOfLast > 3) {
        timespec next = {(time_t)((ms + 1) / 1000), (long)((ms + 1) % 1000 * 1000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
        }
        ms = MonotonicMs();
    }
    if (ms != lastRead)
        readsOfLast = 1;
    lastRead = ms;
    return (DWORD)ms;
}

void WaitUntilTick(DWORD tick)
{
    for (;;) {
        int left = (int)(tick - (DWORD)MonotonicMs());
        if (left <= 0)
            return;
        timespec pause = {(time_t)(left / 1000), (long)(left % 1000) * 1000000L};
        nanosleep(&pause, nullptr);
    }
}

DWORD GetTickCount(void)
{
    return tickSource ? tickSource() : SystemTickCount();
}
