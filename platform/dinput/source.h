// source.h -- where the keyboard and mouse devices take their snapshots from (platform only)
#pragma once

#include "platform/dinput.h"

// From the host table, once at start-up: what stands in for the desktop devices (a recorded
// run), and who sees each snapshot (a recording). Null for each means none.
void ConfigureInput(void (*readKeyboard)(BYTE keys[256]), void (*readMouse)(DIMOUSESTATE *mouse),
                    void (*tapKeyboard)(const BYTE keys[256]),
                    void (*tapMouse)(const DIMOUSESTATE *mouse));

// Every GetDeviceState of an acquired keyboard or mouse comes through these two.
// 256 bytes in DIK numbering, 0x80 for each key down now.
void ReadKeyboardSnapshot(BYTE keys[256]);
// The motion and wheel since the previous read, and the buttons down now.
void ReadMouseSnapshot(DIMOUSESTATE *mouse);

// The desktop's own devices, behind the two above when nothing stands in for them.
void ReadDesktopKeyboard(BYTE keys[256]);
void ReadDesktopMouse(DIMOUSESTATE *mouse);

// Where the desktop's mouse reads which buttons are held as it is taken otherwise than by a
// click: 0x80 for each down, in rgbButtons' order. The device's own, unless a test that plays
// a driver's events puts the state they would leave in its place (SDL's dummy driver keeps
// none); null gives back the device's.
void UseHeldButtons(void (*readHeld)(BYTE held[4]));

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
