// replay.cpp -- plays a demo back: its virtual clock and its frames stand in for the devices
#include "runner/replay.h"

#include <cstring>
#include <utility>

#include "platform/host.h"
#include "runner/progress.h"

static Demo replay;
static bool replayTickRead = false;
static DWORD replayTick = 0;
static size_t keyboardReads = 0;
static size_t mouseReads = 0;
static bool replayEnded = false;
// A shown replay's real time between frames; 0: as fast as the machine allows. The first
// frame's read sets the pace going, and frames read so far are counted for it.
static int paceMs = 0;
static DWORD paceStart = 0;
static size_t framesPaced = 0;

void StartReplay(Demo &&demo)
{
    replay = std::move(demo);
    replayTickRead = false;
    replayEnded = false;
    keyboardReads = 0;
    mouseReads = 0;
}

void StopReplay(void)
{
    replay = Demo();
    replayEnded = true;
    paceMs = 0;
}

bool ReplayRanOut(void)
{
    return replayEnded;
}

void PaceReplay(int frameMs)
{
    paceMs = frameMs;
    framesPaced = 0;
}

// Frame k is given no sooner than k frames' time after the first: the game's own clock is the
// demo's, which never waits, so the real time is kept here, beside it.
static void WaitForFrame(size_t k)
{
    if (paceMs <= 0 || k < framesPaced)
        return;
    // Counted from the next whole millisecond: part of the current one has gone already, and
    // no frame may come early.
    if (framesPaced == 0)
        paceStart = SystemTickCount() + 1;
    else
        WaitUntilTick(paceStart + (DWORD)((long long)paceMs * k));
    framesPaced = k + 1;
}

DWORD ReplayTick(void)
{
    if (!replayTickRead) {
        replayTickRead = true;
        replayTick = replay.startTick;
    } else {
        replayTick++;
    }
    return replayTick;
}

// The kth read of either device; past the end, empty snapshots and one close request.
static bool FrameAt(size_t k, DemoFrame *frame)
{
    WaitForFrame(k);
    if (k < DemoLength(replay)) {
        *frame = DemoFrameAt(replay, k);
        return true;
    }
    if (!replayEnded) {
        replayEnded = true;
        RequestClose();
    }
    return false;
}

void ReplayKeyboard(BYTE keys[256])
{
    // A frame for each keyboard read, for the progress line of a headless replay.
    StepProgress();
    DIMOUSESTATE unused;
    DemoFrame frame;
    if (FrameAt(keyboardReads++, &frame))
        FrameToSnapshots(frame, keys, &unused);
    else
        std::memset(keys, 0, 256);
}

void ReplayMouse(DIMOUSESTATE *mouse)
{
    BYTE unused[256];
    DemoFrame frame;
    if (FrameAt(mouseReads++, &frame))
        FrameToSnapshots(frame, unused, mouse);
    else
        std::memset(mouse, 0, sizeof *mouse);
}
