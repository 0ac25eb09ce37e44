// ticks_test.cpp -- the system's tick count: polled in a loop, it sleeps rather than spins; a wait
// for a tick ends at it, across the count's wrap too
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <string>

#include "platform/host.h"
#include "platform/kernel/tick_waits.h"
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
    InstallHost(Host());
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

// The frame clock's loop on a simulated clock: each read takes READ_NS, a sleep wakes LATE_NS
// after the time asked for. The frame marks its start, works (no reads) for its work's time,
// then reads until frameMs have passed since the mark.
struct Play {
    const char *name;
    DWORD frameMs;
    // The frame's own work, in microseconds.
    long long (*workUs)(int frame);
    // Where the system holds the polling loop up for a moment (and in which frames): before its
    // second read, or its first in the wait's last millisecond.
    enum { NOWHERE, FIRST_READS, LAST_MILLISECOND } holdUp;
    bool (*heldUp)(int frame);
    // At most this many sleeps a frame once 40 frames have been played; 0 for any.
    int mostSleeps;
    // How late a sleep wakes: more than a millisecond on a busy machine.
    long long lateNs;
};

const long long READ_NS = 150;
const long long HOLD_UP_NS = 300000;

class TickWaitsTest : public ::testing::TestWithParam<Play> {
protected:
    DWORD Read()
    {
        long long wake = TickReadWakesAt(&waits, now);
        if (wake > now) {
            now = wake + GetParam().lateNs;
            sleeps++;
        }
        TickReadDone(&waits, now);
        DWORD ms = (DWORD)(now / 1000000);
        now += READ_NS;
        return ms;
    }

    TickWaits waits;
    long long now = 7123456789ll;
    int sleeps = 0;
};

// A loop spinning on the count sees every millisecond, so the wait ends on the very first one
// at or past the mark plus the frame's time; sleeping must not change that.
TEST_P(TickWaitsTest, EveryWaitEndsOnTheMillisecondASpinningLoopWouldSee)
{
    const Play &play = GetParam();
    for (int frame = 0; frame < 300; frame++) {
        int sleepsBefore = sleeps;
        DWORD mark = Read();
        now += play.workUs(frame) * 1000;
        DWORD first = Read();
        DWORD seen = first;
        bool held = !play.heldUp(frame);
        for (int reads = 1; seen - mark < play.frameMs; reads++) {
            bool here = play.holdUp == Play::FIRST_READS ? reads == 1
                                                         : now / 1000000 >= mark + play.frameMs - 1;
            if (here && !held) {
                now += HOLD_UP_NS;
                held = true;
            }
            seen = Read();
        }
        DWORD want = first - mark >= play.frameMs ? first : mark + play.frameMs;
        // Late wakes make any polling loop late, a sleep at a time, but never more.
        DWORD late = (DWORD)((play.lateNs + 999999) / 1000000) - 1;
        ASSERT_GE(seen, want) << "frame " << frame << " marked at " << mark;
        ASSERT_LE(seen, want + late) << "frame " << frame << " marked at " << mark;
        Read();
        now += 2000;
        if (play.mostSleeps > 0 && frame >= 40) {
            ASSERT_LE(sleeps - sleepsBefore, play.mostSleeps) << "frame " << frame;
        }
    }
}

long long SteadyWork(int)
{
    return 1700;
}

bool Never(int)
{
    return false;
}

INSTANTIATE_TEST_SUITE_P(
    Plays, TickWaitsTest,
    ::testing::Values(
        Play{"SteadyPlay", 30, SteadyWork, Play::NOWHERE, Never, 2, 80000},
        Play{"BusyMachineWakingLate", 30, SteadyWork, Play::NOWHERE, Never, 0, 2300000},
        Play{"ShorterFrames", 16, SteadyWork, Play::NOWHERE, Never, 2, 80000},
        Play{"WorkOfEveryLengthSomeLongerThanTheFrame", 30,
             [](int frame) { return (long long)(frame * 7919 % 34000); }, Play::NOWHERE, Never, 0,
             80000},
        Play{"WorkTooShortToTellFromPolling", 30, [](int) { return 8ll; }, Play::NOWHERE, Never,
             0, 80000},
        Play{"HeldUpInTheLastMillisecondOnce", 30, SteadyWork, Play::LAST_MILLISECOND,
             [](int frame) { return frame == 40; }, 0, 80000},
        Play{"HeldUpInTheLastMillisecondNowAndThen", 30, SteadyWork, Play::LAST_MILLISECOND,
             [](int frame) { return frame % 7 == 3; }, 0, 80000},
        Play{"HeldUpInTheFirstReadsWhileLearning", 30, SteadyWork, Play::FIRST_READS,
             [](int frame) { return frame < 12 && frame % 2 == 0; }, 0, 80000},
        Play{"HeldUpInTheFirstReadsEveryFrame", 30, SteadyWork, Play::FIRST_READS,
             [](int) { return true; }, 2, 80000},
        Play{"HeldUpInTheLastMillisecondEveryFrame", 30, SteadyWork, Play::LAST_MILLISECOND,
             [](int) { return true; }, 0, 80000}),
    [](const ::testing::TestParamInfo<Play> &info) { return std::string(info.param.name); });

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
    InstallHost(Host());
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
