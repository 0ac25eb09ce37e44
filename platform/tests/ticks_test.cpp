// ticks_test.cpp -- the system's tick count: polled in a loop, it sleeps rather than spins; a wait
// for a tick ends at it, across the count's wrap too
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

// A shown replay waits for each frame's tick; the wait must neither end early nor oversleep, and
// a tick already past (the count compared across its wrap) returns at once.
struct TickWait {
    const char *name;
    long offsetMs; // from now
    long atLeastMs;
    long atMostMs;
};

void PrintTo(const TickWait &wait, std::ostream *out)
{
    *out << wait.name;
}

class WaitUntilTickTest : public testing::TestWithParam<TickWait> {};

TEST_P(WaitUntilTickTest, ReturnsOnceTheTickHasCome)
{
    InstallHost(nullptr);
    const TickWait &wait = GetParam();
    DWORD start = SystemTickCount();
    WaitUntilTick(start + (DWORD)wait.offsetMs);
    long waited = (long)(SystemTickCount() - start);
    EXPECT_GE(waited, wait.atLeastMs);
    EXPECT_LE(waited, wait.atMostMs);
}

INSTANTIATE_TEST_SUITE_P(Ticks, WaitUntilTickTest, testing::Values(
    TickWait{"Ahead", 40, 40, 400},
    TickWait{"Now", 0, 0, 5},
    TickWait{"Past", -40, 0, 5},
    TickWait{"HalfTheCountAway", -0x7FFFFFFFL, 0, 5}),
    [](const testing::TestParamInfo<TickWait> &info) { return std::string(info.param.name); });

} // namespace
