// tick_waits.cpp -- when a read of the tick count sleeps: a polling loop rests instead of spinning
#include "platform/kernel/tick_waits.h"

static const long long NS_PER_MS = 1000000;
// The frame clock's polling loop reads again within microseconds; a longer pause is the frame's
// own work, so the read before it was the frame's mark.
static const long long PAUSE_NS = NS_PER_MS / 4;
// Reads that may share one millisecond without a sleep: the read that ends a wait, the one the
// frame clock returns, and the next frame's mark all fall in the same millisecond, and a sleep
// among them would lengthen every frame.
static const int FREE_READS = 3;

unsigned TickWaitPeriod(const TickWaits *waits)
{
    // The shortest spacing that another one matches to a millisecond: one short spacing alone
    // (a mark taken where the system held the polling loop up, say) is no period.
    unsigned period = 0;
    bool found = false;
    for (int i = 0; i < waits->spacingCount; i++) {
        unsigned spacing = waits->spacings[i];
        int matched = 0;
        for (int j = 0; j < waits->spacingCount; j++)
            matched += waits->spacings[j] >= spacing && waits->spacings[j] <= spacing + 1;
        if (matched >= 2 && (!found || spacing < period)) {
            period = spacing;
            found = true;
        }
    }
    return waits->spacingCount == TickWaits::SPACINGS ? period : 0;
}

// The read before a pause becomes the frame's mark, once the frame before has waited and, as
// far as the period says, its wait is over.
static void TakeMark(TickWaits *waits)
{
    unsigned long long candidate = waits->lastMs;
    if (waits->haveMark) {
        if (!waits->waitedSinceMark || candidate <= waits->markMs)
            return;
        unsigned period = TickWaitPeriod(waits);
        if (candidate < waits->markMs + period)
            return;
        waits->spacings[waits->spacingNext] = (unsigned)(candidate - waits->markMs);
        waits->spacingNext = (waits->spacingNext + 1) % TickWaits::SPACINGS;
        if (waits->spacingCount < TickWaits::SPACINGS)
            waits->spacingCount++;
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
