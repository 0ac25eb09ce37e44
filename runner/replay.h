// replay.h -- plays a demo back: its virtual clock and its frames stand in for the devices
#pragma once

#include "platform/dinput.h"
#include "runner/demo_file.h"

// Takes the demo over (it is moved, not copied) and starts from its first frame.
void StartReplay(Demo &&demo);
// Shows the demo at its own pace: each frame's input is given frameMs after the one before,
// in real time (the virtual clock is unchanged). 0, the default again after StopReplay: no
// waiting.
void PaceReplay(int frameMs);
// Lets the demo go; the readers below then give the empty snapshots of a finished demo.
void StopReplay(void);

// True once a device was read past the demo's last frame (and after StopReplay).
bool ReplayRanOut(void);

// The demo's virtual clock: the start tick, then one more a read, so frames pass without waiting.
DWORD ReplayTick(void);
// The next frame's snapshots. Past the last frame they are empty, and the first such read asks
// the window to close.
void ReplayKeyboard(BYTE keys[256]);
void ReplayMouse(DIMOUSESTATE *mouse);
