// ticks.cpp -- the kernel's millisecond tick count, from the system's steady clock
#include <cerrno>
#include <ctime>

#include "platform/kernel/kernel.h"
#include "platform/kernel/tick_waits.h"
#include "platform/winbase.h"

// What the reads so far tell about the program's polling of the count.
static TickWaits tickWaits;

static long long MonotonicNs(void)
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000ll + now.tv_nsec;
}

// Milliseconds since boot, like Windows, so that each run seeds its generator differently.
// The game's frame clock asks for the count in a tight loop until its frame's time has passed;
// such a loop sleeps instead of holding a core (see TickWaits), but never past the millisecond
// it waits for, so the frame clock sees the very counts it would spinning.
DWORD SystemTickCount(void)
{
    long long now = MonotonicNs();
    long long wake = TickReadWakesAt(&tickWaits, now);
    if (wake > now) {
        timespec until = {(time_t)(wake / 1000000000ll), (long)(wake % 1000000000ll)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
        now = MonotonicNs();
    }
    TickReadDone(&tickWaits, now);
    return (DWORD)(now / 1000000ll);
}

void WaitUntilTick(DWORD tick)
{
    for (;;) {
        int left = (int)(tick - (DWORD)(MonotonicNs() / 1000000ll));
        if (left <= 0)
            return;
        timespec pause = {(time_t)(left / 1000), (long)(left % 1000) * 1000000L};
        nanosleep(&pause, nullptr);
    }
}

DWORD GetTickCount(void)
{
    TickSource *ticks = KernelConfig().ticks;
    return ticks ? ticks->ReadTicks() : SystemTickCount();
}
