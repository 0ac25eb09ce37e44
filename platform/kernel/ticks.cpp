// ticks.cpp -- the kernel's millisecond tick count, read from the system's steady clock, whose
// polling and waits sleep by one policy on the desktop and on the page
#include "platform/kernel/kernel.h"
#include "platform/kernel/tick_waits.h"
#include "platform/winbase.h"

static const long long NS_PER_MS = 1000000;

// The clock beneath the count, and what the reads so far tell about the program's polling of it.
static SystemTime *systemTime = &MachineTime();
static TickWaits tickWaits;

void UseSystemTime(SystemTime *time)
{
    systemTime = time ? time : &MachineTime();
    tickWaits = TickWaits();
}

// The clock's milliseconds, cut to 32 bits as Windows' count is. The game's frame clock asks for
// the count in a tight loop until its frame's time has passed; such a loop sleeps instead of
// holding a core (see TickWaits), and on the page a sleep is the page's turn to show the frame
// and take the input; but it never sleeps past the millisecond it waits for, so the frame clock
// sees the very counts it would spinning.
DWORD SystemTickCount(void)
{
    long long now = systemTime->NowNs();
    long long wake = TickReadWakesAt(&tickWaits, now);
    if (wake > now) {
        systemTime->SleepUntilNs(wake);
        now = systemTime->NowNs();
    }
    TickReadDone(&tickWaits, now);
    return (DWORD)(now / NS_PER_MS);
}

long long SystemClockNs(void)
{
    return systemTime->NowNs();
}

void WaitUntilTick(DWORD tick)
{
    for (;;) {
        long long ms = systemTime->NowNs() / NS_PER_MS;
        int left = (int)(tick - (DWORD)ms);
        if (left <= 0)
            return;
        systemTime->SleepUntilNs((ms + left) * NS_PER_MS);
    }
}

DWORD GetTickCount(void)
{
    TickSource *ticks = KernelConfig().ticks;
    return ticks ? ticks->ReadTicks() : SystemTickCount();
}
