// ticks_test.cpp -- the system's tick count: polled in a loop, it sleeps rather than spins, and on
// the page gives it its turn; frames keep their length and a wait for a tick ends at it, across
// the count's wrap too
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/tick_waits.h"
#include "platform/winbase.h"
#include "shell/clock.h"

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
    // The clock's step: a browser gives its page a clock coarsened to a tenth of a millisecond,
    // or a whole one.
    long long grainNs = 1;
};

void PrintTo(const Play &play, std::ostream *out)
{
    *out << play.name;
}

const long long READ_NS = 150;
const long long HOLD_UP_NS = 300000;

class TickWaitsTest : public ::testing::TestWithParam<Play> {
protected:
    DWORD Read()
    {
        long long grain = GetParam().grainNs;
        long long seen = now / grain * grain;
        long long wake = TickReadWakesAt(&waits, seen);
        bool slept = wake > seen;
        if (slept) {
            now = wake + GetParam().lateNs;
            seen = now / grain * grain;
            sleeps++;
        }
        TickReadDone(&waits, seen);
        DWORD ms = (DWORD)(seen / 1000000);
        readsOfMs = !slept && ms == lastMs ? readsOfMs + 1 : 1;
        mostReadsOfMs = std::max(mostReadsOfMs, readsOfMs);
        lastMs = ms;
        now += READ_NS;
        return ms;
    }

    // Plays a frame as the frame clock does: the mark, the work, then reads until the frame's
    // time has passed since the mark. Returns the mark and, in *first and *last, the first and
    // last reads of the wait.
    DWORD PlayFrame(int frame, DWORD *first, DWORD *last)
    {
        const Play &play = GetParam();
        DWORD mark = Read();
        now += play.workUs(frame) * 1000;
        *first = Read();
        DWORD seen = *first;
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
        *last = seen;
        return mark;
    }

    TickWaits waits;
    long long now = 7123456789ll;
    int sleeps = 0;
    // Reads in a row that returned the same millisecond without a sleep, and the most seen.
    DWORD lastMs = 0;
    int readsOfMs = 0;
    int mostReadsOfMs = 0;
};

// A loop spinning on the count sees every millisecond, so the wait ends on the very first one
// at or past the mark plus the frame's time; sleeping must not change that.
TEST_P(TickWaitsTest, EveryWaitEndsOnTheMillisecondASpinningLoopWouldSee)
{
    const Play &play = GetParam();
    for (int frame = 0; frame < 300; frame++) {
        int sleepsBefore = sleeps;
        DWORD first = 0;
        DWORD seen = 0;
        DWORD mark = PlayFrame(frame, &first, &seen);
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

// On the page, the game runs on the page's one thread: a loop that polls the count must sleep,
// for the page's turn, as soon as a fourth read would return the same millisecond.
TEST_P(TickWaitsTest, NoMillisecondIsReadMoreThanThriceWithoutASleep)
{
    DWORD first = 0;
    DWORD last = 0;
    for (int frame = 0; frame < 300; frame++) {
        PlayFrame(frame, &first, &last);
        Read();
        now += 2000;
        ASSERT_LE(mostReadsOfMs, 3) << "frame " << frame;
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
             [](int) { return true; }, 0, 80000},
        Play{"PageClockInTenthsOfAMillisecond", 30, SteadyWork, Play::NOWHERE, Never, 2, 80000,
             100000},
        Play{"PageClockInWholeMilliseconds", 30, SteadyWork, Play::NOWHERE, Never, 2, 80000,
             1000000},
        Play{"PageClockInTenthsHeldUpNowAndThen", 30, SteadyWork, Play::LAST_MILLISECOND,
             [](int frame) { return frame % 7 == 3; }, 0, 80000, 100000}),
    [](const ::testing::TestParamInfo<Play> &info) { return std::string(info.param.name); });

// Which wait the last sixteen frames that waited tell: the one most of them polled through, once
// a quarter of them agree. A frame held up in its wait is seen to wait less, now and then or,
// on a busy machine, often; the frames that polled to their end still teach the wait.
struct Agreement {
    const char *name;
    std::vector<unsigned> waited;
    unsigned period;
};

void PrintTo(const Agreement &agreement, std::ostream *out)
{
    *out << agreement.name;
}

// count frames that waited wait, then the others.
std::vector<unsigned> Waited(int count, unsigned wait, std::vector<unsigned> others)
{
    std::vector<unsigned> waited(count, wait);
    waited.insert(waited.end(), others.begin(), others.end());
    return waited;
}

class TickWaitPeriodTest : public testing::TestWithParam<Agreement> {};

TEST_P(TickWaitPeriodTest, LearnsTheWaitOnlyWhenEnoughFramesAgree)
{
    const Agreement &agreement = GetParam();
    ASSERT_LE(agreement.waited.size(), (size_t)TickWaits::WAITS);
    TickWaits waits;
    for (unsigned wait : agreement.waited)
        waits.waited[waits.waitedCount++] = wait;
    waits.waitedNext = waits.waitedCount % TickWaits::WAITS;
    EXPECT_EQ(agreement.period, TickWaitPeriod(&waits));
}

INSTANTIATE_TEST_SUITE_P(Agreements, TickWaitPeriodTest, testing::Values(
    Agreement{"EveryFrameAgrees", Waited(16, 30, {}), 30},
    Agreement{"ThreeQuartersAgree", Waited(12, 30, {29, 27, 22, 9}), 30},
    Agreement{"HalfAgree", Waited(8, 30, {29, 28, 27, 26, 25, 21, 17, 12}), 30},
    Agreement{"AQuarterAgree", Waited(4, 30, {29, 28, 27, 26, 25, 24, 23, 22, 21, 17, 12, 5}),
              30},
    Agreement{"FewerThanAQuarterAgree",
              Waited(3, 30, {29, 28, 27, 26, 25, 24, 23, 22, 21, 19, 17, 12, 5}), 0},
    Agreement{"TwoWaitsTieAndTheShorterIsTaken", Waited(8, 30, Waited(8, 29, {})), 29},
    Agreement{"TooFewFramesHaveWaited", Waited(15, 30, {}), 0}),
    [](const testing::TestParamInfo<Agreement> &info) { return std::string(info.param.name); });

const long long NS_PER_MS = 1000000;

// A steady clock of the test's own beneath the live count: each read takes READ_NS, and a sleep
// wakes when it was asked to. A loop that reads it past MOST_READS times has hung: the read
// throws, and the test fails there instead of waiting for ever.
class FakeTime : public SystemTime {
public:
    explicit FakeTime(long long startNs) : now(startNs) {}

    long long NowNs() override
    {
        if (++reads > MOST_READS)
            throw std::runtime_error("the clock was read " + std::to_string(MOST_READS) +
                                     " times: a wait that never ends");
        lastRead = now;
        now += READ_NS;
        return lastRead;
    }

    void SleepUntilNs(long long ns) override
    {
        sleeps++;
        if (ns > now)
            now = ns;
    }

    static const long MOST_READS = 1000000;
    long long now;
    long long lastRead = -1;
    long reads = 0;
    long sleeps = 0;
};

class LiveTicksTest : public testing::Test {
protected:
    void SetUp() override { InstallHost(Host()); }
    void TearDown() override { UseSystemTime(nullptr); }
};

// The count is the clock's milliseconds cut to 32 bits, so it wraps to small numbers after 49.7
// days, as Windows' does. The game's frame clock counts on unsigned differences: its frames keep
// their 30 ms across the wrap, and the polling sleeps in one step there as anywhere once it has
// learnt the frame's wait.
TEST_F(LiveTicksTest, FramesKeepTheirLengthAsTheCountWraps)
{
    const long long WRAP_MS = 1ll << 32;
    FakeTime time((WRAP_MS - 900) * NS_PER_MS + 345678);
    UseSystemTime(&time);
    DWORD lastMark = 0;
    long long lastMarkNs = -1;
    int wrappedAt = -1;
    for (int frame = 0; frame < 60; frame++) {
        long sleepsBefore = time.sleeps;
        long long markNs = time.now;
        DWORD mark = MarkFrameStart();
        time.now += 2 * NS_PER_MS; // the frame's own work
        DWORD end = WaitFrameEnd(30);
        ASSERT_EQ(30u, end - mark) << "frame " << frame << " marked at " << mark;
        if (lastMarkNs >= 0) {
            ASSERT_EQ(30u, mark - lastMark) << "frame " << frame;
            ASSERT_NEAR(30.0, (double)(markNs - lastMarkNs) / NS_PER_MS, 1.0)
                << "milliseconds of the clock's before frame " << frame;
            if (mark < lastMark)
                wrappedAt = frame;
        }
        if (frame >= 20) {
            ASSERT_GE(time.sleeps - sleepsBefore, 1) << "frame " << frame << " spun";
            ASSERT_LE(time.sleeps - sleepsBefore, 2) << "sleeps in frame " << frame;
        }
        lastMark = mark;
        lastMarkNs = markNs;
    }
    EXPECT_EQ(30, wrappedAt);
    EXPECT_LT(lastMark, 1000u) << "the count after its wrap";
}

// A shown replay's wait for a tick past the wrap sleeps once, to the very start of that
// millisecond.
TEST_F(LiveTicksTest, AWaitForATickPastTheWrapEndsAsItsMillisecondBegins)
{
    const long long WRAP_MS = 1ll << 32;
    FakeTime time((WRAP_MS - 10) * NS_PER_MS + 300000);
    UseSystemTime(&time);
    WaitUntilTick(20);
    EXPECT_EQ(1, time.sleeps);
    EXPECT_EQ((WRAP_MS + 20) * NS_PER_MS, time.lastRead);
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
