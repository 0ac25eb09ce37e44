// dinput_mock.h -- GoogleMock stand-ins for DirectInput's module entry, object and devices
#pragma once

#include <gmock/gmock.h>

#include "platform/dinput.h"
#include "platform/dinput/service.h"

// Release returns 0 unless a test says otherwise; nothing is ever deleted through it.
class MockInputDevice : public IDirectInputDevice8A {
public:
    // The virtual destructor lets a test delete the device through its interface pointer, which
    // also makes GoogleMock check its expectations.
    ~MockInputDevice() override = default;
    MOCK_METHOD(ULONG, AddRef, (), (override));
    MOCK_METHOD(ULONG, Release, (), (override));
    MOCK_METHOD(HRESULT, SetCooperativeLevel, (HWND window, DWORD flags), (override));
    MOCK_METHOD(HRESULT, SetDataFormat, (const DIDATAFORMAT *format), (override));
    MOCK_METHOD(HRESULT, Acquire, (), (override));
    MOCK_METHOD(HRESULT, Unacquire, (), (override));
    // The state buffer and its byte count arrive as data and size, so an action that fills the
    // state must stay within size bytes.
    MOCK_METHOD(HRESULT, GetDeviceState, (DWORD size, LPVOID data), (override));
};

// CreateDevice hands the device out through its second argument, so a test answers with
// SetArgPointee<1>(device).
class MockDirectInput : public IDirectInput8A {
public:
    ~MockDirectInput() override = default;
    MOCK_METHOD(ULONG, AddRef, (), (override));
    MOCK_METHOD(ULONG, Release, (), (override));
    MOCK_METHOD(HRESULT, CreateDevice,
                (REFGUID device, IDirectInputDevice8A **created, IUnknown *outer), (override));
};

// DirectInput8Create answers through this while one exists.
class MockDirectInputModule : public DirectInputMaker {
public:
    // DirectInput8Create reaches Create only between this constructor and the destructor, which
    // installs nullptr.
    MockDirectInputModule() { UseDirectInputMaker(this); }
    ~MockDirectInputModule() override { UseDirectInputMaker(nullptr); }
    // Expectations are set on Create, to which MakeDirectInput forwards. directInput is argument
    // 3, so SetArgPointee<3> hands out the object.
    MOCK_METHOD(HRESULT, Create,
                (HINSTANCE instance, DWORD version, REFIID iid, LPVOID *directInput,
                 IUnknown *outer));
    HRESULT MakeDirectInput(HINSTANCE instance, DWORD version, REFIID iid, LPVOID *directInput,
                            IUnknown *outer) override
    {
        return Create(instance, version, iid, directInput, outer);
    }
};

// DirectInput8Create answers through make, with its arguments, while one lives.
class DirectInputStandIn : public DirectInputMaker {
public:
    typedef HRESULT Make(HINSTANCE instance, DWORD version, REFIID iid, LPVOID *directInput,
                         IUnknown *outer);
    // Like DirectDrawStandIn, destruction installs nullptr rather than a previous maker, and make
    // must be a function with no captures.
    explicit DirectInputStandIn(Make *make) : make_(make) { UseDirectInputMaker(this); }
    ~DirectInputStandIn() override { UseDirectInputMaker(nullptr); }
    HRESULT MakeDirectInput(HINSTANCE instance, DWORD version, REFIID iid, LPVOID *directInput,
                            IUnknown *outer) override
    {
        return make_(instance, version, iid, directInput, outer);
    }

private:
    Make *make_;
};
