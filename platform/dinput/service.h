// service.h -- what the host and the tests may hand the input service: where the snapshots come
// from, who sees them, and the maker of the DirectInput object
#pragma once

#include "platform/dinput.h"

// Stands in for the desktop's keyboard and mouse behind GetDeviceState: a demo played back.
class InputSource {
public:
    virtual ~InputSource() = default;
    // 256 bytes in DirectInput's numbering, 0x80 for each key down.
    virtual void ReadKeyboard(BYTE keys[256]) = 0;
    // The motion and wheel since the previous read, and the buttons down.
    virtual void ReadMouse(DIMOUSESTATE *mouse) = 0;
};

// Sees each snapshot as the game is given it, whatever its source: a recording.
class InputTap {
public:
    virtual ~InputTap() = default;
    virtual void KeyboardRead(const BYTE keys[256]) = 0;
    virtual void MouseRead(const DIMOUSESTATE *mouse) = 0;
};

// What the program around the game sets for input. The objects are the caller's and must
// outlive the run.
struct InputHost {
    // Null: the desktop's own devices.
    InputSource *source = nullptr;
    // Null: nobody sees the snapshots.
    InputTap *tap = nullptr;
};
// Takes the input's part of the host, once, before the window system opens.
void ConfigureInput(const InputHost &host);

// Makes the DirectInput object for DirectInput8Create, with its arguments and results.
class DirectInputMaker {
public:
    virtual ~DirectInputMaker() = default;
    virtual HRESULT MakeDirectInput(HINSTANCE instance, DWORD version, REFIID iid,
                                    LPVOID *directInput, IUnknown *outer) = 0;
};
// Puts maker in the place of the platform's own (a test hands out a fake); null puts the
// platform's own back. The maker is the caller's and must outlive its use.
void UseDirectInputMaker(DirectInputMaker *maker);
