// replay.cpp -- plays a demo back: its virtual clock and its frames stand in for the devices
#include "runner/replay.h"

#include <cstring>
#include <utility>

#include "platform/host.h"

static Demo replay;
static bool replayTickRead = false;
static DWORD replayTick = 0;
static size_t keyboardReads = 0;
static size_t mouseReads = 0;
static bool replayEnded = false;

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
