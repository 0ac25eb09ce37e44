// replay.cpp -- plays a demo back: its virtual clock and its frames stand in for the devices
#include "runner/replay.h"

#include <cstring>
#include <utility>

#include "runner/progress.h"

Replay::Replay(Demo &&demo, Progress *progress) : demo_(std::move(demo)), progress_(progress)
{
}

void Replay::Pace(int frameMs)
{
    paceMs_ = frameMs;
    framesPaced_ = 0;
}

// Frame k is given no sooner than k frames' time after the first: the game's own clock is the
// demo's, which never waits, so the real time is kept here, beside it.
void Replay::WaitForFrame(size_t k)
{
    if (paceMs_ <= 0 || k < framesPaced_)
        return;
    // Counted from the next whole millisecond: part of the current one has gone already, and
    // no frame may come early.
    if (framesPaced_ == 0)
        paceStart_ = SystemTickCount() + 1;
    else
        WaitUntilTick(paceStart_ + (DWORD)((long long)paceMs_ * k));
    framesPaced_ = k + 1;
}

DWORD Replay::ReadTicks()
{
    if (!tickRead_) {
        tickRead_ = true;
        tick_ = demo_.startTick;
    } else {
        tick_++;
    }
    return tick_;
}

// The kth read of either device; past the end, false, and the window is asked once to close.
bool Replay::TakeFrame(size_t k, DemoFrame *frame)
{
    if (k < DemoLength(demo_)) {
        *frame = DemoFrameAt(demo_, k);
        return true;
    }
    if (!ranOut_) {
        ranOut_ = true;
        RequestClose();
    }
    return false;
}

void Replay::ReadKeyboard(BYTE keys[256])
{
    // A frame for each keyboard read, for the progress line of a headless replay.
    if (progress_ != nullptr)
        progress_->Step();
    size_t k = keyboardReads_++;
    WaitForFrame(k);
    DIMOUSESTATE unused;
    DemoFrame frame;
    if (TakeFrame(k, &frame))
        FrameToSnapshots(frame, keys, &unused);
    else
        std::memset(keys, 0, 256);
}

void Replay::ReadMouse(DIMOUSESTATE *mouse)
{
    size_t k = mouseReads_++;
    WaitForFrame(k);
    BYTE unused[256];
    DemoFrame frame;
    if (TakeFrame(k, &frame))
        FrameToSnapshots(frame, unused, mouse);
    else
        std::memset(mouse, 0, sizeof *mouse);
}
