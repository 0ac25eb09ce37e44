// surface_test.cpp -- making and filling surfaces, the back surface's lock and presenting, on fakes
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "display/display.h"
#include "display/surface.h"
#include "platform/host.h"
#include "platform/winuser.h"
#include "shell/entry.h"
#include "tests/display_reset.h"
#include "tests/fakes/ddraw_mock.h"

using ::testing::_;
using ::testing::DoAll;
using ::testing::InSequence;
using ::testing::Invoke;
using ::testing::Return;
using ::testing::SaveArgPointee;
using ::testing::SetArgPointee;
using ::testing::StrictMock;

// Each test starts from a reset display, with DirectDraw and the primary and back surfaces
// pointing at strict mocks, so any call a test did not expect fails it.
class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDisplay();
        // Saved because the live-window test points mainWindow at its own window; TearDown puts it
        // back.
        savedMainWindow = mainWindow;
        directDraw = &draw;
        primarySurface = &primary;
        backSurface = &back;
    }
    void TearDown() override
    {
        mainWindow = savedMainWindow;
        // The window is destroyed before the window system it belongs to is closed.
        if (liveWindow)
            DestroyWindow(liveWindow);
        if (windowSystemOpen)
            CloseWindowSystem();
        // Runs last, so that no display global still points at this fixture's mocks.
        ResetDisplay();
    }

    // A test that needs a real window opens the window system and makes one here.
    HWND savedMainWindow = nullptr;
    bool windowSystemOpen = false;
    HWND liveWindow = nullptr;

    StrictMock<MockDirectDraw> draw;
    StrictMock<MockSurface> primary;
    StrictMock<MockSurface> back;
    // What CreateSurface hands out in the MakeSurface tests.
    StrictMock<MockSurface> made;
};

struct KeyCase {
    const char *name;
    int colorKey;
    DWORD expected;
};

static void PrintTo(const KeyCase &c, std::ostream *out)
{
    *out << "key " << c.colorKey << " gives 0x" << std::hex << std::uppercase << c.expected;
}

class MakeSurfaceTest : public SurfaceTest, public ::testing::WithParamInterface<KeyCase> {
};

TEST_P(MakeSurfaceTest, DescribesAnOffscreenSurfaceAndKeysItsLow16Bits)
{
    DDSURFACEDESC2 desc = {};
    DDCOLORKEY key = {};
    {
        // Creation must come before keying, and each happens exactly once.
        InSequence order;
        EXPECT_CALL(draw, CreateSurface(_, _, nullptr))
            .WillOnce(DoAll(SaveArgPointee<0>(&desc), SetArgPointee<1>(&made), Return(DD_OK)));
        EXPECT_CALL(made, SetColorKey(DDCKEY_SRCBLT, _))
            .WillOnce(DoAll(SaveArgPointee<1>(&key), Return(DD_OK)));
    }
    // Worked cases: 0x12345 keeps its low 16 bits, 0x2345, and -1 gives 0xFFFF. The same value
    // becomes both ends of the key range.
    EXPECT_EQ(&made, MakeSurface(32, 96, DDSCAPS_VIDEOMEMORY, GetParam().colorKey));
    EXPECT_EQ(sizeof(DDSURFACEDESC2), desc.dwSize);
    // Only caps, height and width are flagged. The pixel format is left zeroed, as the check below
    // requires.
    EXPECT_EQ((DWORD)(DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH), desc.dwFlags);
    EXPECT_EQ(32u, desc.dwWidth);
    EXPECT_EQ(96u, desc.dwHeight);
    // The offscreen-plain cap is added to whatever caps the caller passes.
    EXPECT_EQ((DWORD)(DDSCAPS_VIDEOMEMORY | DDSCAPS_OFFSCREENPLAIN), desc.ddsCaps.dwCaps);
    EXPECT_EQ(0u, desc.ddpfPixelFormat.dwSize) << "the display's own format is meant";
    EXPECT_EQ(GetParam().expected, key.dwColorSpaceLowValue);
    EXPECT_EQ(GetParam().expected, key.dwColorSpaceHighValue);
}

INSTANTIATE_TEST_SUITE_P(Keys, MakeSurfaceTest,
                         ::testing::Values(KeyCase{"Black", 0, 0},
                                           KeyCase{"BitsAbove16Dropped", 0x12345, 0x2345},
                                           KeyCase{"SixteenBitKeyKeptWhole", 0xF81F, 0xF81F},
                                           KeyCase{"MinusOneKeysAll16Bits", -1, 0xFFFF}),
                         [](const ::testing::TestParamInfo<KeyCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(SurfaceTest, MakeSurfaceGivesNullAndKeysNothingWhenCreationFails)
{
    // The strict mock has no SetColorKey expectation, so any attempt to key a surface that was
    // never made fails the test.
    EXPECT_CALL(draw, CreateSurface(_, _, _)).WillOnce(Return(DDERR_OUTOFMEMORY));
    EXPECT_EQ(nullptr, MakeSurface(32, 32, 0, 0));
}

TEST_F(SurfaceTest, MakeSurfaceKeepsTheSurfaceWhenKeyingFails)
{
    EXPECT_CALL(draw, CreateSurface(_, _, _))
        .WillOnce(DoAll(SetArgPointee<1>(&made), Return(DD_OK)));
    // A surface whose keying fails is still returned to the caller, not dropped.
    EXPECT_CALL(made, SetColorKey(_, _)).WillOnce(Return(DDERR_GENERIC));
    EXPECT_EQ(&made, MakeSurface(32, 32, 0, 0));
}

MATCHER_P(FillsWith, color, "")
{
    *result_listener << "size " << arg->dwSize << ", fill 0x" << std::hex << arg->dwFillColor;
    // Checks that the effects structure carries its own size and the fill colour; on mismatch the
    // listener prints both.
    return arg->dwSize == sizeof(DDBLTFX) && arg->dwFillColor == (DWORD)color;
}

TEST_F(SurfaceTest, ClearSurfaceFillsTheGivenRectangleWithTheLow16Bits)
{
    RECT part = {1, 2, 3, 4};
    EXPECT_CALL(back, Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT,
                          FillsWith(0xF81F)))
        .WillOnce(Return(DD_OK));
    EXPECT_CALL(back, Blt(&part, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, FillsWith(7)))
        .WillOnce(Return(DDERR_INVALIDRECT));
    // 0x1F81F fills with its low 16 bits, 0xF81F. A null rectangle is passed on as null, meaning
    // the whole surface.
    EXPECT_EQ(1, ClearSurface(&back, 0x1F81F, nullptr));
    EXPECT_EQ(1, ClearSurface(&back, 7, &part)) << "a failed fill is not reported";
}

TEST_F(SurfaceTest, LockTwiceUnlockTwiceLocksOnceAndUnlocksOnce)
{
    // Nested locks are counted. The second LockBackSurface calls no Lock, since WillOnce and the
    // strict mock forbid it. The first unlock releases the surface and clears the pointer and
    // pitch. A further unlock returns 0 and calls nothing.
    Pixel16 pixels[64] = {};
    // The shared surfaceDesc global is the description the lock fills in.
    EXPECT_CALL(back, Lock(nullptr, &surfaceDesc, DDLOCK_SURFACEMEMORYPTR | DDLOCK_WAIT,
                           nullptr))
        .WillOnce(FillLock(pixels, 40));
    EXPECT_CALL(back, Unlock(nullptr)).WillOnce(Return(DD_OK));

    LockBackSurface();
    EXPECT_EQ(pixels, lockedBack);
    EXPECT_EQ(40, lockedBackPitch);
    LockBackSurface();
    EXPECT_EQ(pixels, lockedBack);
    EXPECT_EQ(1, UnlockBackSurface());
    EXPECT_EQ(nullptr, lockedBack);
    EXPECT_EQ(0, lockedBackPitch);
    EXPECT_EQ(0, UnlockBackSurface());
}

TEST_F(SurfaceTest, FailedLockLeavesTheSurfaceUnlocked)
{
    Pixel16 pixels[4] = {};
    // A refusing Lock that still scribbles on the description must not count as locked.
    EXPECT_CALL(back, Lock(_, _, _, _))
        .WillOnce(Invoke([&pixels](RECT *, DDSURFACEDESC2 *d, DWORD, HANDLE) {
            d->lpSurface = pixels;
            d->lPitch = 8;
            return DDERR_SURFACEBUSY;
        }));
    // Pointer and pitch stay cleared even though the fake wrote both into the description.
    LockBackSurface();
    EXPECT_EQ(nullptr, lockedBack);
    EXPECT_EQ(0, lockedBackPitch);
    EXPECT_EQ(0, UnlockBackSurface());
}

TEST_F(SurfaceTest, FailedUnlockStillClearsTheLock)
{
    Pixel16 pixels[4] = {};
    EXPECT_CALL(back, Lock(_, _, _, _)).WillOnce(FillLock(pixels, 8));
    EXPECT_CALL(back, Unlock(nullptr)).WillOnce(Return(DDERR_NOTLOCKED));
    LockBackSurface();
    // The unlock reports 1 and clears the pointer even though Unlock failed.
    EXPECT_EQ(1, UnlockBackSurface());
    EXPECT_EQ(nullptr, lockedBack);
}

TEST_F(SurfaceTest, ShowFrameRefusesWhileLocked)
{
    Pixel16 pixels[4] = {};
    EXPECT_CALL(back, Lock(_, _, _, _)).WillOnce(FillLock(pixels, 8));
    EXPECT_CALL(primary, Flip(_, _)).Times(0);
    EXPECT_CALL(primary, Blt(_, _, _, _, _)).Times(0);
    LockBackSurface();
    // Neither presenting path runs while the back surface is locked, in full-screen or windowed
    // mode.
    EXPECT_EQ(0, ShowFrame());
    windowedMode = 1;
    EXPECT_EQ(0, ShowFrame());
}

TEST_F(SurfaceTest, FlipIsRetriedUntilItSucceeds)
{
    {
        InSequence order;
        EXPECT_CALL(primary, Flip(nullptr, DDFLIP_WAIT))
            .Times(3)
            .WillRepeatedly(Return(DDERR_SURFACEBUSY));
        EXPECT_CALL(primary, Flip(nullptr, DDFLIP_WAIT)).WillOnce(Return(DD_OK));
    }
    // Three busy results are retried, and the fourth call succeeds.
    EXPECT_EQ(1, ShowFrame());
}

TEST_F(SurfaceTest, FlipThatKeepsFailingGivesUpAfterABoundedNumberOfTries)
{
    int tries = 0;
    EXPECT_CALL(primary, Flip(nullptr, DDFLIP_WAIT))
        .WillRepeatedly(Invoke([&tries](IDirectDrawSurface7 *, DWORD) {
            tries++;
            return DDERR_GENERIC;
        }));
    EXPECT_EQ(0, ShowFrame());
    // Retries stop after exactly 100 failed flips, and the frame is reported as not shown.
    EXPECT_EQ(100, tries);
}

TEST_F(SurfaceTest, WindowedCopiesTheWholeBackSurfaceAtTheWindowCorner)
{
    windowedMode = 1;
    displayWidth = 640;
    displayHeight = 480;
    // Without a live window GetWindowRect fails and the corner is (0, 0).
    RECT window = {};
    GetWindowRect(mainWindow, &window);
    RECT dest = {};
    // The first copy succeeds and saves its destination; the second fails, for the check at the
    // end.
    EXPECT_CALL(primary, Blt(_, &back, nullptr, DDBLT_WAIT, nullptr))
        .WillOnce(DoAll(SaveArgPointee<0>(&dest), Return(DD_OK)))
        .WillOnce(Return(DDERR_GENERIC));
    EXPECT_CALL(primary, Flip(_, _)).Times(0);

    EXPECT_EQ(1, ShowFrame());
    EXPECT_EQ(window.left, dest.left);
    EXPECT_EQ(window.top, dest.top);
    EXPECT_EQ(window.left + 640, dest.right);
    EXPECT_EQ(window.top + 480, dest.bottom);
    EXPECT_EQ(0, ShowFrame()) << "a failed copy is reported";
}

// With a live window the copy lands at the window's corner: a 640 x 480 display in a
// window at (100, 50) covers (100, 50, 740, 530) of the primary surface.
static LRESULT QuietWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(SurfaceTest, WindowedCopyFollowsALiveWindow)
{
    const char *why = "";
    windowSystemOpen = OpenWindowSystem(&why);
    ASSERT_TRUE(windowSystemOpen) << why;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = QuietWindowProc;
    windowClass.lpszClassName = "SURFACETEST";
    RegisterClassExA(&windowClass);
    // The window is not made visible; GetWindowRect still gives its position.
    liveWindow = CreateWindowExA(0, "SURFACETEST", "test", WS_POPUP, 100, 50, 640, 480, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, liveWindow);
    // The live window becomes the main window for this test only; TearDown restores the saved
    // handle.
    mainWindow = liveWindow;
    windowedMode = 1;
    displayWidth = 640;
    displayHeight = 480;
    RECT dest = {};
    EXPECT_CALL(primary, Blt(_, &back, nullptr, DDBLT_WAIT, nullptr))
        .WillOnce(DoAll(SaveArgPointee<0>(&dest), Return(DD_OK)));

    EXPECT_EQ(1, ShowFrame());
    EXPECT_TRUE(dest.left == 100 && dest.top == 50 && dest.right == 740 && dest.bottom == 530)
        << "expected (100, 50, 740, 530), got (" << dest.left << ", " << dest.top << ", "
        << dest.right << ", " << dest.bottom << ")";
}
