// dinput.cpp -- the DirectInput object and its system keyboard and mouse devices
#include <SDL.h>

#include "platform/dinput.h"
#include "platform/dinput/source.h"
#include "platform/com/com_object.h"
#include "platform/dinput/service.h"

// These identifiers are the values that CreateDevice and the maker compare against.
const GUID IID_IDirectInput8A = {
    0x5a414601, 0x0008, 0x4449, {'Z', 'A', 'F', 'd', 'i', 'n', '8', 'a'}};
const GUID GUID_SysKeyboard = {
    0x5a414602, 0x0008, 0x4449, {'Z', 'A', 'F', 'k', 'e', 'y', 'b', 'd'}};
const GUID GUID_SysMouse = {0x5a414603, 0x0008, 0x4449, {'Z', 'A', 'F', 'm', 'o', 'u', 's', 'e'}};

// SetDataFormat compares by address, so only these two objects are accepted. GetDeviceState checks
// its size against dwDataSize, which is 256 for the keyboard.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 256};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), sizeof(DIMOUSESTATE)};

namespace {

// One type serves both devices, and isMouse chooses which source each call goes to.
struct InputDevice : ComObject<IDirectInputDevice8A> {
    IDirectInput8A *owner = nullptr; // a device keeps the object that made it alive
    bool isMouse = false;
    const DIDATAFORMAT *format = nullptr;
    bool acquired = false;

    InputDevice(IDirectInput8A *maker, bool mouse) : owner(maker), isMouse(mouse)
    {
        owner->AddRef();
    }
    // A device destroyed while acquired stops its source first. Its owner is released last.
    ~InputDevice() override
    {
        if (acquired && isMouse)
            UnacquireMouseSource();
        else if (acquired)
            UnacquireKeyboardSource();
        owner->Release();
    }

    // Exactly one sharing flag and one focus flag are required. For example, exclusive with
    // foreground is accepted, while exclusive with nonexclusive is rejected. A valid call on an
    // acquired device returns DIERR_ACQUIRED.
    HRESULT SetCooperativeLevel(HWND, DWORD flags) override
    {
        bool oneSharing = ((flags & DISCL_EXCLUSIVE) != 0) != ((flags & DISCL_NONEXCLUSIVE) != 0);
        bool oneFocus = ((flags & DISCL_FOREGROUND) != 0) != ((flags & DISCL_BACKGROUND) != 0);
        if (!oneSharing || !oneFocus)
            return DIERR_INVALIDPARAM;
        return acquired ? DIERR_ACQUIRED : DI_OK;
    }

    HRESULT SetDataFormat(const DIDATAFORMAT *wanted) override
    {
        if (wanted != (isMouse ? &c_dfDIMouse : &c_dfDIKeyboard))
            return DIERR_INVALIDPARAM;
        if (acquired)
            return DIERR_ACQUIRED;
        format = wanted;
        return DI_OK;
    }

    // A data format must be set first. A second Acquire returns S_FALSE, so the source is not
    // started twice.
    HRESULT Acquire() override
    {
        if (!format)
            return DIERR_INVALIDPARAM;
        if (acquired)
            return S_FALSE;
        acquired = true;
        if (isMouse)
            AcquireMouseSource();
        else
            AcquireKeyboardSource();
        return DI_OK;
    }

    // Returns S_FALSE when not acquired, so the source is stopped only once.
    HRESULT Unacquire() override
    {
        if (!acquired)
            return S_FALSE;
        acquired = false;
        if (isMouse)
            UnacquireMouseSource();
        else
            UnacquireKeyboardSource();
        return DI_OK;
    }

    HRESULT GetDeviceState(DWORD size, LPVOID data) override
    {
        // Being acquired implies that a format is set, so the format can be read below.
        if (!acquired)
            return DIERR_NOTACQUIRED;
        if (!data || size != format->dwDataSize)
            return DIERR_INVALIDPARAM;
        if (isMouse)
            ReadMouseSnapshot(static_cast<DIMOUSESTATE *>(data));
        else
            ReadKeyboardSnapshot(static_cast<BYTE *>(data));
        return DI_OK;
    }
};

// The destructor undoes the events subsystem init from the maker. Devices hold a reference, so
// this object outlives them.
struct DirectInput : ComObject<IDirectInput8A> {

    ~DirectInput() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    HRESULT CreateDevice(REFGUID device, IDirectInputDevice8A **created, IUnknown *outer) override
    {
        if (!created)
            return DIERR_INVALIDPARAM;
        *created = nullptr;
        // Aggregation is refused. An unknown device returns DIERR_DEVICENOTREG with *created left
        // null.
        if (outer)
            return DIERR_INVALIDPARAM;
        if (device == GUID_SysKeyboard)
            *created = new InputDevice(this, false);
        else if (device == GUID_SysMouse)
            *created = new InputDevice(this, true);
        else
            return DIERR_DEVICENOTREG;
        return DI_OK;
    }
};

} // namespace

namespace {

// The platform's own DirectInput object, on SDL's events.
class SdlInputMaker : public DirectInputMaker {
public:
    HRESULT MakeDirectInput(HINSTANCE, DWORD version, REFIID iid, LPVOID *directInput,
                            IUnknown *outer) override
    {
        // The output is cleared before the version, outer and interface checks, so it is null on
        // each failure.
        if (!directInput)
            return DIERR_INVALIDPARAM;
        *directInput = nullptr;
        if (version != DIRECTINPUT_VERSION || outer)
            return DIERR_INVALIDPARAM;
        if (!(iid == IID_IDirectInput8A))
            return E_NOINTERFACE;
        // The devices read SDL's keyboard state and its event stream; the object holds them
        // open.
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
            return E_FAIL;
        *directInput = static_cast<IDirectInput8A *>(new DirectInput());
        return DI_OK;
    }
};

SdlInputMaker sdlInputMaker;
// Starts with SDL's maker, and UseDirectInputMaker swaps it.
DirectInputMaker *inputMaker = &sdlInputMaker;

} // namespace

void UseDirectInputMaker(DirectInputMaker *maker)
{
    // Passing null puts SDL's maker back.
    inputMaker = maker != nullptr ? maker : &sdlInputMaker;
}

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, LPVOID *directInput,
                           IUnknown *outer)
{
    // Forwards every argument to whichever maker is current.
    return inputMaker->MakeDirectInput(instance, version, iid, directInput, outer);
}
