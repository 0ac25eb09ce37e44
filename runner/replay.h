// replay.h -- plays a demo back: its virtual clock and its frames stand in for the devices
#pragma once

#include "platform/host.h"
#include "runner/demo_file.h"

class Progress;

class Replay : public TickSource, public InputSource {
public:
    // Takes the demo over (it is moved, not copied) and starts from its first frame; each
    // keyboard read, a frame, steps progress when it is given (the caller's).
    explicit Replay(Demo &&demo, Progress *progress = nullptr);

    // Shows the demo at its own pace: each frame's input is given frameMs after the one before,
    // in real time (the virtual clock is unchanged). 0, the default: no waiting.
    void Pace(int frameMs);
    // True once a device was read past the demo's last frame.
    bool RanOut() const { return ranOut_; }
    size_t Length() const { return DemoLength(demo_); }

    // The demo's virtual clock: the start tick, then one more a read, so frames pass without
    // waiting.
    DWORD ReadTicks() override;
    // The next frame's snapshots. Past the last frame they are empty, and the first such read
    // asks the window to close.
    void ReadKeyboard(BYTE keys[256]) override;
    void ReadMouse(DIMOUSESTATE *mouse) override;

private:
    void WaitForFrame(size_t k);
    bool TakeFrame(size_t k, DemoFrame *frame);

    Demo demo_;
    Progress *progress_;
    bool tickRead_ = false;
    DWORD tick_ = 0;
    size_t keyboardReads_ = 0;
    size_t mouseReads_ = 0;
    bool ranOut_ = false;
    // A shown replay's real time between frames; 0: as fast as the machine allows. The first
    // frame's read sets the pace going, and frames read so far are counted for it.
    int paceMs_ = 0;
    DWORD paceStart_ = 0;
    size_t framesPaced_ = 0;
};
