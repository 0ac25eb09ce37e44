// ticks_test.cpp -- the system's tick count: polled in a loop, it sleeps rather than spins
#include <gtest/gtest.h>

#include <ctime>
#include <map>

#include "platform/host.h"
#include "platform/winbase.h"

namespace {

double CpuSeconds()
{
    timespec used = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return used.tv_sec + used.tv_nsec / 1e9;
}

// The game's frame clock reads the count until 30 ms have passed. No millisecond comes back
// more than three times, so each one costs a few reads, and the loop mostly sleeps.
TEST(TickCount, APollingLoopSeesEachMillisecondAtMostThriceAndMostlySleeps)
{
    InstallHost(nullptr);
    std::map<DWORD, int> seen;
    double cpuBefore = CpuSeconds();
    DWORD start = GetTickCount();
    seen[start]++;
    for (DWORD now = start; now - start < 30;) {
        now = GetTickCount();
        seen[now]++;
    }
    double cpu = CpuSeconds() - cpuBefore;
    for (const auto &ms : seen)
        EXPECT_LE(ms.second, 3) << "millisecond " << ms.first;
    // Spinning, the loop would use the whole of its 30 ms.
    EXPECT_LT(cpu, 0.015) << "CPU seconds for a 30 ms wait";
}

} // namespace
