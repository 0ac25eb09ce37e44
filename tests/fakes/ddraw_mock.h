// ddraw_mock.h -- GoogleMock stand-ins for the DirectDraw objects, for tests of call order
#pragma once

#include <gmock/gmock.h>

#include "platform/ddraw.h"
#include "platform/ddraw/service.h"

// Release returns 0 unless a test says otherwise; nothing is ever deleted through it.
class MockDirectDraw : public IDirectDraw7 {
public:
    // The defaulted virtual destructor lets a test delete the mock through an IDirectDraw7
    // pointer, and GoogleMock checks the mock's outstanding expectations when it is destroyed.
    ~MockDirectDraw() override = default;
    MOCK_METHOD(ULONG, AddRef, (), (override));
    MOCK_METHOD(ULONG, Release, (), (override));
    MOCK_METHOD(HRESULT, SetCooperativeLevel, (HWND window, DWORD flags), (override));
    MOCK_METHOD(HRESULT, SetDisplayMode,
                (DWORD width, DWORD height, DWORD bpp, DWORD refreshRate, DWORD flags),
                (override));
    // The new surface comes back through the second argument, so a test answers with
    // SetArgPointee<1>(surface); CreateClipper uses index 1 as well, and CreatePalette uses index
    // 2.
    MOCK_METHOD(HRESULT, CreateSurface,
                (DDSURFACEDESC2 * desc, IDirectDrawSurface7 **surface, IUnknown *outer),
                (override));
    MOCK_METHOD(HRESULT, CreatePalette,
                (DWORD flags, PALETTEENTRY *entries, IDirectDrawPalette **palette,
                 IUnknown *outer),
                (override));
    MOCK_METHOD(HRESULT, CreateClipper,
                (DWORD flags, IDirectDrawClipper **clipper, IUnknown *outer), (override));
};

// This one class stands for every surface a test makes, and each instance keeps its own
// expectations.
class MockSurface : public IDirectDrawSurface7 {
public:
    ~MockSurface() override = default;
    MOCK_METHOD(ULONG, AddRef, (), (override));
    MOCK_METHOD(ULONG, Release, (), (override));
    MOCK_METHOD(HRESULT, GetAttachedSurface, (DDSCAPS2 * caps, IDirectDrawSurface7 **surface),
                (override));
    // ReportBits writes into this call's only argument.
    MOCK_METHOD(HRESULT, GetPixelFormat, (DDPIXELFORMAT * format), (override));
    MOCK_METHOD(HRESULT, SetColorKey, (DWORD flags, DDCOLORKEY *key), (override));
    MOCK_METHOD(HRESULT, Blt,
                (RECT * destRect, IDirectDrawSurface7 *source, RECT *sourceRect, DWORD flags,
                 DDBLTFX *fx),
                (override));
    MOCK_METHOD(HRESULT, Flip, (IDirectDrawSurface7 * target, DWORD flags), (override));
    // FillLock fills Lock's second argument, the description.
    MOCK_METHOD(HRESULT, Lock, (RECT * rect, DDSURFACEDESC2 *desc, DWORD flags, HANDLE event),
                (override));
    MOCK_METHOD(HRESULT, Unlock, (RECT * rect), (override));
    MOCK_METHOD(HRESULT, GetDC, (HDC * dc), (override));
    MOCK_METHOD(HRESULT, ReleaseDC, (HDC dc), (override));
    MOCK_METHOD(HRESULT, SetClipper, (IDirectDrawClipper * clipper), (override));
    MOCK_METHOD(HRESULT, SetPalette, (IDirectDrawPalette * palette), (override));
};

class MockClipper : public IDirectDrawClipper {
public:
    ~MockClipper() override = default;
    MOCK_METHOD(ULONG, AddRef, (), (override));
    MOCK_METHOD(ULONG, Release, (), (override));
    MOCK_METHOD(HRESULT, SetClipList, (RGNDATA * region, DWORD flags), (override));
    MOCK_METHOD(HRESULT, SetHWnd, (DWORD flags, HWND window), (override));
};

// Only reference counting is mocked here, so a palette can be handed out, set and released, but no
// other call on it can be expected.
class MockPalette : public IDirectDrawPalette {
public:
    ~MockPalette() override = default;
    MOCK_METHOD(ULONG, AddRef, (), (override));
    MOCK_METHOD(ULONG, Release, (), (override));
};

// Objects made by a Create or Get call are handed out with
// DoAll(SetArgPointee<N>(object), Return(DD_OK)).

// Fills a lock description the way a successful Lock does.
ACTION_P2(FillLock, pixels, pitch)
{
    // Here arg1 is Lock's description. pixels becomes lpSurface, and pitch becomes the bytes per
    // row; for example, 1024 pixels at 4 bytes each gives 4096.
    arg1->lpSurface = pixels;
    arg1->lPitch = pitch;
    // Returning DD_OK makes this action the whole answer to the call, so no Return is needed
    // beside it.
    return DD_OK;
}

// Reports a pixel format of the given bit count.
ACTION_P(ReportBits, bits)
{
    // Here arg0 is GetPixelFormat's format. Only the bit count is written; the format's other
    // fields keep what the caller put there.
    arg0->dwRGBBitCount = bits;
    return DD_OK;
}

// DirectDrawCreateEx answers through make, with its arguments, while one lives.
class DirectDrawStandIn : public DirectDrawMaker {
public:
    // Make is a plain function type, so make_ holds a free function or a lambda without captures,
    // never a capturing lambda.
    typedef HRESULT Make(GUID *device, LPVOID *directDraw, REFIID iid, IUnknown *outer);
    explicit DirectDrawStandIn(Make *make) : make_(make) { UseDirectDrawMaker(this); }
    ~DirectDrawStandIn() override { UseDirectDrawMaker(nullptr); }
    HRESULT MakeDirectDraw(GUID *device, LPVOID *directDraw, REFIID iid, IUnknown *outer) override
    {
        // Every argument is passed on unchanged, and make's result is returned as it is.
        return make_(device, directDraw, iid, outer);
    }

private:
    Make *make_;
};
