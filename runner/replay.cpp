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
static const DemoFrame *FrameAt(size_t k)
{
    if (k < replay.frames.size())
        return &replay.frames[k];
    if (!replayEnded) {
        replayEnded = true;
        RequestClose();
    }
    return nullptr;
}

void ReplayKeyboard(BYTE keys[256])
{
    DIMOUSESTATE unused;
    const DemoFrame *frame = FrameAt(keyboardReads++);
    if (frame)
        FrameToSnapshots(*frame, keys, &unused);
    else
        std::memset(keys, 0, 256);
}

void ReplayMouse(DIMOUSESTATE *mouse)
{
    BYTE unused[256];
    const DemoFrame *frame = FrameAt(mouseReads++);
    if (frame)
        FrameToSnapshots(*frame, unused, mouse);
    else
        std::memset(mouse, 0, sizeof *mouse);
}
