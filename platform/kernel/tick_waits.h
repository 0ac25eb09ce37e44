// tick_waits.h -- when a read of the tick count sleeps: a polling loop rests instead of spinning
#pragma once

// What the reads so far tell about the program's polling. The frame clock marks the start of
// a frame with one read, draws without reading, then reads in a loop until its frame's time
// has passed: a read that follows a pause is the first of such a wait, and the one before the
// pause its mark. Once the recent frames have been seen polling the same time after their
// marks, a wait sleeps in one step to a millisecond before that, and only the last millisecond
// is polled.
struct TickWaits {
    // The millisecond the previous read returned, and how many reads in a row returned it.
    unsigned long long lastMs = 0;
    int readsOfLast = 0;
    // When the previous read returned, in nanoseconds; negative before the first.
    long long lastReturnNs = -1;
    // The current frame's mark; fresh until a wait has slept from it.
    bool haveMark = false;
    unsigned long long markMs = 0;
    bool markFresh = false;
    // Whether a read has slept since the mark was taken: the frame has waited; and the last
    // millisecond in which one did, which was still within the wait.
    bool waitedSinceMark = false;
    unsigned long long lastPolledMs = 0;
    // How long at least the frames that waited waited after their marks, the last WAITS.
    static const int WAITS = 16;
    unsigned waited[WAITS] = {};
    int waitedCount = 0;
    int waitedNext = 0;
};

// For a read of the tick count at nowNs (nanoseconds on the monotonic clock): the time to sleep
// until before reading it, or 0 to read at once. The reader then calls TickReadDone.
long long TickReadWakesAt(TickWaits *waits, long long nowNs);
// The read returned the millisecond of nowNs.
void TickReadDone(TickWaits *waits, long long nowNs);
// The wait most recent frames were seen polling through; 0 while too few frames have waited
// or too few agree.
unsigned TickWaitPeriod(const TickWaits *waits);
