// source.h -- where the keyboard and mouse devices take their snapshots from (within dinput/)
#pragma once

#include "platform/dinput.h"

// Every GetDeviceState of an acquired keyboard or mouse comes through these two.
// 256 bytes in DIK numbering, 0x80 for each key down now.
void ReadKeyboardSnapshot(BYTE keys[256]);
// The motion and wheel since the previous read, and the buttons down now.
void ReadMouseSnapshot(DIMOUSESTATE *mouse);

// The desktop's own devices, behind the two above when nothing stands in for them.
void ReadDesktopKeyboard(BYTE keys[256]);
void ReadDesktopMouse(DIMOUSESTATE *mouse);

// Where the desktop's mouse reads which buttons are held as it is taken otherwise than by a
// click: the device's own, unless a test that plays a driver's events puts the state they would
// leave in its place (SDL's dummy driver keeps none).
class HeldButtons {
public:
    virtual ~HeldButtons() = default;
    // 0x80 for each button down, in rgbButtons' order.
    virtual void ReadHeld(BYTE held[4]) = 0;
};
// Puts held in the place of the device's; null gives back the device's. The object is the
// caller's and must outlive its use.
void UseHeldButtons(HeldButtons *held);

// The mouse device's Acquire and Unacquire: the desktop's mouse is watched and held between the
// two, unless something stands in for it (a replay holds nothing).
void AcquireMouseSource(void);
void UnacquireMouseSource(void);
// The desktop's mouse, behind the two above: its motion is gathered only between these.
void StartMouseSource(void);
void StopMouseSource(void);
// The keyboard device's Acquire and Unacquire: between the two the desktop's key presses are
// watched, so that a key pressed and released between two reads still shows in the next.
void AcquireKeyboardSource(void);
void UnacquireKeyboardSource(void);
void StartKeyboardSource(void);
void StopKeyboardSource(void);
