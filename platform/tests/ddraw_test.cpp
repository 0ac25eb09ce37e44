// ddraw_test.cpp -- the DirectDraw stand-in's device, primary surfaces, presenting, lifetimes
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ddraw.h"
#include "platform/com/com_object.h"
#include "platform/video/present.h"
#include "platform/ddraw/service.h"
#include "tests/support/shown_frame.h"
#include "tests/support/test_window.h"

namespace {

const DWORD FULL_SCREEN = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWREBOOT |
                          DDSCL_ALLOWMODEX | DDSCL_MULTITHREADED;

class DirectDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = TestWindow();
        ASSERT_NE(window, nullptr);
        // Takes the count before the device is made so that TearDown's check covers everything a
        // test creates, the device included.
        liveBefore = liveObjectCount;
        ASSERT_EQ(DirectDrawCreateEx(nullptr, (LPVOID *)&dd, IID_IDirectDraw7, nullptr), DD_OK);
    }
    void TearDown() override
    {
        // A test that releases the device itself sets dd to null, as
        // HoldersKeepTheirObjectsUntilTheirOwnRelease does, so it is not released twice.
        if (dd)
            dd->Release();
        EXPECT_EQ(liveObjectCount, liveBefore) << "objects left alive";
        // Once every object is gone the presenter must be closed too, so a test that leaks nothing
        // also leaves no presenter behind.
        EXPECT_FALSE(IsPresenterOpen());
    }

    // The open the game makes: exclusive, the mode, a primary with one back buffer.
    void OpenFullScreen(DWORD bits, IDirectDrawSurface7 **primary, IDirectDrawSurface7 **back)
    {
        // FULL_SCREEN carries DDSCL_EXCLUSIVE, without which RefusesWhatItCannotDo shows both the
        // level and a display mode are refused.
        ASSERT_EQ(dd->SetCooperativeLevel(window, FULL_SCREEN), DD_OK);
        ASSERT_EQ(dd->SetDisplayMode(1024, 768, bits, 0, 0), DD_OK);
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.dwBackBufferCount = 1;
        ASSERT_EQ(dd->CreateSurface(&desc, primary, nullptr), DD_OK);
        // The complex create made the back buffer together with the primary; asking for
        // DDSCAPS_BACKBUFFER hands it back as a reference the caller must release.
        DDSCAPS2 caps = {DDSCAPS_BACKBUFFER, 0, 0, 0};
        ASSERT_EQ((*primary)->GetAttachedSurface(&caps, back), DD_OK);
    }

    static void Fill(IDirectDrawSurface7 *surface, DWORD color)
    {
        DDBLTFX fx = {};
        fx.dwSize = sizeof fx;
        fx.dwFillColor = color;
        ASSERT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx),
                  DD_OK);
    }

    // Reads one 16-bit pixel of the frame last shown; pitch is in bytes, so it is halved to index
    // uint16_t cells. With no frame or a point outside it the result is 0xDEAD, which no test
    // expects, so the check fails rather than reading past the frame.
    static uint16_t Shown(int x, int y)
    {
        int width = 0, height = 0, pitch = 0;
        const uint16_t *frame = ShownFrame(&width, &height, &pitch);
        if (frame == nullptr || x >= width || y >= height)
            return 0xDEAD;
        return frame[y * (pitch / 2) + x];
    }

    HWND window = nullptr;
    IDirectDraw7 *dd = nullptr;
    int liveBefore = 0;
};

TEST_F(DirectDrawTest, FlipShowsTheBackBufferAndTradesPlaces)
{
    IDirectDrawSurface7 *primary = nullptr, *back = nullptr;
    OpenFullScreen(16, &primary, &back);
    DDPIXELFORMAT format = {};
    format.dwSize = sizeof format;
    ASSERT_EQ(primary->GetPixelFormat(&format), DD_OK);
    EXPECT_EQ(format.dwRGBBitCount, 16u);

    Fill(primary, 0x001F);
    // 0x001F is pure blue in the 5-6-5 layout of a 16-bit display, and 0xF800 below is pure red.
    EXPECT_EQ(Shown(0, 0), 0x001F) << "drawing on the primary shows at once";
    Fill(back, 0xF800);
    // The middle of the screen still shows the blue front, not the red back buffer.
    EXPECT_EQ(Shown(512, 384), 0x001F) << "the back buffer is not seen before the flip";
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    // After the flip the red back buffer fills the screen out to its last pixel at 1023,767.
    EXPECT_EQ(Shown(1023, 767), 0xF800);
    // The old front is now behind.
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(Shown(0, 767), 0x001F);
    // Only the primary, the head of the chain, can flip; its attached back buffer is refused.
    EXPECT_EQ(back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);

    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // While the back buffer is locked the flip would show a buffer still being written, so it is
    // refused as busy.
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
    back->Unlock(nullptr);
    back->Release();
    primary->Release();
}

TEST_F(DirectDrawTest, OnlyFramesCountAsPresentsAndAFlipNotShownChangesNothing)
{
    IDirectDrawSurface7 *primary = nullptr, *back = nullptr;
    OpenFullScreen(16, &primary, &back);
    long before = PresentCount();
    Fill(primary, 0x001F);
    // Only a flip counts as a present; drawing straight on the primary does not add one.
    EXPECT_EQ(PresentCount(), before) << "a fill on the primary is not one of the frames";
    Fill(back, 0xF800);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(PresentCount(), before + 1);

    // With nothing to show on, the flip fails and the buffers stay where they were.
    Fill(back, 0x07E0);
    ClosePresenter();
    EXPECT_NE(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // 0x07E0 is pure green in 5-6-5; reading it back shows the failed flip did not trade the
    // buffers.
    EXPECT_EQ(((uint16_t *)desc.lpSurface)[0], 0x07E0) << "the frame waits in the back buffer";
    back->Unlock(nullptr);
    // The failed flip is not counted either.
    EXPECT_EQ(PresentCount(), before + 1);
    back->Release();
    primary->Release();
}

TEST_F(DirectDrawTest, AnEightBitDisplayShowsThroughItsPalette)
{
    IDirectDrawSurface7 *primary = nullptr, *back = nullptr;
    OpenFullScreen(8, &primary, &back);
    DDPIXELFORMAT format = {};
    format.dwSize = sizeof format;
    ASSERT_EQ(primary->GetPixelFormat(&format), DD_OK);
    EXPECT_EQ(format.dwRGBBitCount, 8u);
    // An 8-bit mode must report itself as indexed, with its colours coming from the palette set on
    // the primary.
    EXPECT_TRUE(format.dwFlags & DDPF_PALETTEINDEXED8);

    PALETTEENTRY entries[256] = {};
    entries[5] = PALETTEENTRY{0xFF, 0x80, 0x08, 0};
    IDirectDrawPalette *palette = nullptr;
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr),
              DD_OK);
    ASSERT_EQ(primary->SetPalette(palette), DD_OK);
    Fill(back, 0x105);  // only the index byte counts
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    // Palette entry 5 (0xFF, 0x80, 0x08) is packed to 5-6-5: 0xFF>>3 is 31, shifted by 11 gives
    // 0xF800; 0x80>>2 is 32, shifted by 5 gives 0x0400; 0x08>>3 is 1. The sum is 0xFC01.
    EXPECT_EQ(Shown(100, 100), (0xFF >> 3) << 11 | (0x80 >> 2) << 5 | (0x08 >> 3));

    palette->Release();
    back->Release();
    primary->Release();
}

TEST_F(DirectDrawTest, AWindowedPrimaryTakesScreenCoordinatesCutToTheWindow)
{
    ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    // Without exclusive mode the display mode cannot be changed, yet a windowed primary can still
    // be made.
    EXPECT_EQ(dd->SetDisplayMode(1024, 768, 16, 0, 0), DDERR_NOEXCLUSIVEMODE);
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface7 *primary = nullptr;
    ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
    IDirectDrawSurface7 *second = nullptr;
    // Only one primary may exist at a time; the refused call also leaves the out pointer null.
    EXPECT_EQ(dd->CreateSurface(&desc, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
    EXPECT_EQ(second, nullptr);

    IDirectDrawClipper *clipper = nullptr;
    ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
    // Binding the clipper to the window is what cuts blits on the primary to the window's area.
    ASSERT_EQ(clipper->SetHWnd(0, window), DD_OK);
    ASSERT_EQ(primary->SetClipper(clipper), DD_OK);

    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = 1024;
    desc.dwHeight = 768;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface7 *back = nullptr;
    ASSERT_EQ(dd->CreateSurface(&desc, &back, nullptr), DD_OK);
    Fill(back, 0x07E0);
    RECT place = {};
    ASSERT_TRUE(GetWindowRect(window, &place));
    // A windowed primary takes screen coordinates, so the window's own top-left corner maps to
    // pixel 0,0 of the shown frame.
    RECT whole = {place.left, place.top, place.left + 1024, place.top + 768};
    ASSERT_EQ(primary->Blt(&whole, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Shown(0, 0), 0x07E0);
    EXPECT_EQ(Shown(1023, 767), 0x07E0);

    Fill(back, 0xFFFF);
    // Moved 1000 right and 700 down, the white blit starts at frame pixel 1000,700 and the rest is
    // cut at the window's edge; everything up and left of that point stays green.
    RECT shifted = {whole.left + 1000, whole.top + 700, whole.right + 1000, whole.bottom + 700};
    ASSERT_EQ(primary->Blt(&shifted, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Shown(999, 699), 0x07E0);
    EXPECT_EQ(Shown(1000, 700), 0xFFFF);

    clipper->Release();
    back->Release();
    primary->Release();
}

TEST_F(DirectDrawTest, HoldersKeepTheirObjectsUntilTheirOwnRelease)
{
    IDirectDrawSurface7 *primary = nullptr, *back = nullptr;
    OpenFullScreen(16, &primary, &back);
    IDirectDrawClipper *clipper = nullptr;
    ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
    ASSERT_EQ(back->SetClipper(clipper), DD_OK);
    PALETTEENTRY entries[256] = {};
    IDirectDrawPalette *palette = nullptr;
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
    ASSERT_EQ(primary->SetPalette(palette), DD_OK);
    // The count includes whatever was alive before the test; this test's own five are dd, primary,
    // back, clipper and palette.
    const int all = liveObjectCount;  // dd, primary, back, clipper, palette

    EXPECT_EQ(clipper->Release(), 1u) << "the back buffer still holds the clipper";
    EXPECT_EQ(palette->Release(), 1u) << "the primary still holds the palette";
    EXPECT_EQ(back->Release(), 1u) << "the primary still holds its back buffer";
    EXPECT_EQ(liveObjectCount, all);
    // The chain goes with its head: primary, palette, back buffer and its clipper.
    EXPECT_EQ(primary->Release(), 0u);
    // Four objects go at once; only dd is left.
    EXPECT_EQ(liveObjectCount, all - 4);
    EXPECT_FALSE(IsPresenterOpen());
    EXPECT_EQ(dd->Release(), 0u);
    dd = nullptr;
}

TEST_F(DirectDrawTest, RefusesWhatItCannotDo)
{
    // Preset to a non-null value so the test can see that a refused create clears it.
    IDirectDraw7 *other = (IDirectDraw7 *)0x1;
    GUID wrong = IID_IDirectDraw7;
    // Flipping one bit gives an interface ID that matches nothing the device offers.
    wrong.Data1 ^= 1;
    EXPECT_EQ(DirectDrawCreateEx(nullptr, (LPVOID *)&other, wrong, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(other, nullptr);

    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface7 *surface = nullptr;
    EXPECT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DDERR_NOCOOPERATIVELEVELSET);
    // DDSCL_FULLSCREEN alone, without DDSCL_EXCLUSIVE, is refused.
    EXPECT_EQ(dd->SetCooperativeLevel(window, DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS);
    EXPECT_EQ(dd->SetCooperativeLevel(nullptr, FULL_SCREEN), DDERR_INVALIDPARAMS);
    ASSERT_EQ(dd->SetCooperativeLevel(window, FULL_SCREEN), DD_OK);
    // Only the 8- and 16-bit modes the other tests use are accepted; 32 bits is refused.
    EXPECT_EQ(dd->SetDisplayMode(1024, 768, 32, 0, 0), DDERR_INVALIDMODE);

    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    // Zero width, zero height, a width of 100000 and a height at the top of DWORD's range must
    // each be refused, with surface left null.
    const DWORD sizes[][2] = {{0, 10}, {10, 0}, {100000, 10}, {10, 0xFFFFFFFF}};
    for (const DWORD *size : sizes) {
        desc.dwWidth = size[0];
        desc.dwHeight = size[1];
        EXPECT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDPARAMS)
            << size[0] << "x" << size[1];
        EXPECT_EQ(surface, nullptr);
    }
}

// Surfaces come from two stores, SDL's for small ones and fresh mappings for frame-sized ones:
// from either, a new surface is black and its rows lie as SDL lays them out, padded to four
// bytes, and every byte of every row is the surface's own.
TEST_F(DirectDrawTest, NewSurfacesStartBlackInRowsLaidOutAsSdlDoes)
{
    struct Case {
        DWORD width, height, bits;
    };
    // These cover the small store at 32x32 and the frame-sized ones; 1001 and 1023 wide give rows
    // that need padding.
    const Case cases[] = {{32, 32, 16},     {1001, 700, 16}, {1024, 768, 16},
                          {1024, 1024, 16}, {1023, 1030, 8}, {1024, 768, 8}};
    ASSERT_EQ(dd->SetCooperativeLevel(window, FULL_SCREEN), DD_OK);
    for (const Case &c : cases) {
        ASSERT_EQ(dd->SetDisplayMode(1024, 768, c.bits, 0, 0), DD_OK);
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        desc.dwWidth = c.width;
        desc.dwHeight = c.height;
        IDirectDrawSurface7 *surface = nullptr;
        ASSERT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
        DDSURFACEDESC2 locked = {};
        locked.dwSize = sizeof locked;
        ASSERT_EQ(surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
        LONG rowBytes = (LONG)(c.width * (c.bits / 8));
        // For example 1001 pixels at 16 bits is 2002 bytes, and (2002 + 3) & ~3 is 2004; 1023 at 8
        // bits gives 1024.
        EXPECT_EQ(locked.lPitch, (rowBytes + 3) & ~3) << c.width << "x" << c.height;
        BYTE *pixels = (BYTE *)locked.lpSurface;
        size_t all = (size_t)locked.lPitch * c.height;
        EXPECT_EQ(std::count(pixels, pixels + all, 0), (long)all) << c.width << "x" << c.height;
        // The whole area, row padding included, is written over before release.
        memset(pixels, 0x5A, all);
        ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
        surface->Release();
    }
}

// Hands out a token of its own, with a result no real maker gives.
class StandIn : public DirectDrawMaker {
public:
    // Returns S_FALSE and a made-up token, so the test can tell this maker's answer from the
    // platform's.
    HRESULT MakeDirectDraw(GUID *, LPVOID *made, REFIID, IUnknown *) override
    {
        *made = (LPVOID)0x5A;
        return S_FALSE;
    }
};

class DirectDrawCreate : public ::testing::Test {
protected:
    // Puts the platform's own maker back so later tests do not reach StandIn.
    void TearDown() override { UseDirectDrawMaker(nullptr); }
};

TEST_F(DirectDrawCreate, AnswersThroughTheMakerPutInPlaceAndTheOwnOneAfter)
{
    StandIn standIn;
    UseDirectDrawMaker(&standIn);
    LPVOID made = nullptr;
    EXPECT_EQ(DirectDrawCreateEx(nullptr, &made, IID_IDirectDraw7, nullptr), S_FALSE);
    EXPECT_EQ(made, (LPVOID)0x5A);
    // The platform's own, which without SDL's video makes nothing.
    UseDirectDrawMaker(nullptr);
    EXPECT_EQ(DirectDrawCreateEx(nullptr, &made, IID_IDirectDraw7, nullptr), DDERR_GENERIC);
    EXPECT_EQ(made, nullptr);
}

} // namespace
