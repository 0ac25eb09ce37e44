// tick_waits.cpp -- when a read of the tick count sleeps: a polling loop rests instead of spinning
#include "platform/kernel/tick_waits.h"

static const long long NS_PER_MS = 1000000;
// The frame clock's polling loop reads again within a fraction of a microsecond; a longer pause
// is the frame's own work (a frame is cleared and drawn whole, which takes far longer), so the
// read before it was the frame's mark.
static const long long PAUSE_NS = NS_PER_MS / 50;
// Reads that may share one millisecond without a sleep: the read that ends a wait, the one the
// frame clock returns, and the next frame's mark all fall in the same millisecond, and a sleep
// among them would lengthen every frame.
static const int FREE_READS = 3;

unsigned TickWaitPeriod(const TickWaits *waits)
{
    // The wait most of the recent frames were seen polling through, when a quarter of them
    // were. A short one alone is a mark taken where the system held the polling loop up; the
    // frames that polled to their end all tell the same.
    unsigned period = 0;
    int most = 0;
    for (int i = 0; i < waits->waitedCount; i++) {
        unsigned wait = waits->waited[i];
        int same = 0;
        for (int j = 0; j < waits->waitedCount; j++)
            same += waits->waited[j] == wait;
        if (same > most || (same == most && wait < period)) {
            period = wait;
            most = same;
        }
    }
    return waits->waitedCount == TickWaits::WAITS && most * 4 >= TickWaits::WAITS ? period : 0;
}

// The read before a pause becomes the frame's mark, once the frame before has waited and, as
// far as the period says, its wait is over. That frame's wait was longer than the last
// millisecond in which it polled: the loop polls only while its time has not passed, however
// late a sleep has woken it, so the waited never grow with the sleeps.
static void TakeMark(TickWaits *waits)
{
    unsigned long long candidate = waits->lastMs;
    if (waits->haveMark) {
        if (!waits->waitedSinceMark || candidate <= waits->markMs)
            return;
        unsigned period = TickWaitPeriod(waits);
        if (candidate < waits->markMs + period)
            return;
        waits->waited[waits->waitedNext] = (unsigned)(waits->lastPolledMs - waits->markMs + 1);
        waits->waitedNext = (waits->waitedNext + 1) % TickWaits::WAITS;
        if (waits->waitedCount < TickWaits::WAITS)
            waits->waitedCount++;
    }
    waits->haveMark = true;
    waits->markMs = candidate;
    waits->markFresh = true;
    waits->waitedSinceMark = false;
}

long long TickReadWakesAt(TickWaits *waits, long long nowNs)
{
    unsigned long long ms = (unsigned long long)(nowNs / NS_PER_MS);
    if (waits->lastReturnNs >= 0 && nowNs - waits->lastReturnNs >= PAUSE_NS)
        TakeMark(waits);
    if (ms != waits->lastMs || ++waits->readsOfLast <= FREE_READS)
        return 0;
    // A loop polling the count: the next millisecond, or in one step to a millisecond before
    // the end of the frame's wait, where the last one is polled as before.
    waits->waitedSinceMark = true;
    waits->lastPolledMs = ms;
    unsigned long long wake = ms + 1;
    unsigned period = TickWaitPeriod(waits);
    if (waits->markFresh && period > 0 && waits->markMs + period - 1 > wake)
        wake = waits->markMs + period - 1;
    waits->markFresh = false;
    return (long long)wake * NS_PER_MS;
}

void TickReadDone(TickWaits *waits, long long nowNs)
{
    unsigned long long ms = (unsigned long long)(nowNs / NS_PER_MS);
    if (ms != waits->lastMs)
        waits->readsOfLast = 1;
    waits->lastMs = ms;
    waits->lastReturnNs = nowNs;
}
