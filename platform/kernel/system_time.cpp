// system_time.cpp -- the machine's steady clock and its sleep, on the desktop
#include <cerrno>
#include <ctime>

#include "platform/kernel/kernel.h"

namespace {

const long long NS_PER_S = 1000000000ll;

// The monotonic clock counts from boot, as Windows' tick count does, so that each run seeds its
// generator differently.
class DesktopTime : public SystemTime {
public:
    long long NowNs() override
    {
        timespec now = {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return (long long)now.tv_sec * NS_PER_S + now.tv_nsec;
    }

    void SleepUntilNs(long long ns) override
    {
        // To a time rather than for one, so that a signal cutting the sleep short (the end
        // signals are caught) only has it taken again.
        timespec until = {(time_t)(ns / NS_PER_S), (long)(ns % NS_PER_S)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
    }
};

} // namespace

SystemTime &MachineTime(void)
{
    static DesktopTime machine;
    return machine;
}
