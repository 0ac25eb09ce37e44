// display_test.cpp -- opening and closing the display, and the back-surface clipper, on fakes
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/surface.h"
#include "shell/entry.h"
#include "shell/log.h"
#include "tests/display_reset.h"
#include "tests/fakes/ddraw_mock.h"

using ::testing::_;
using ::testing::DoAll;
using ::testing::InSequence;
using ::testing::Invoke;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::SetArgPointee;
using ::testing::StrictMock;

// The cooperative-level flags the full-screen open must pass; both full-screen tests below match
// SetCooperativeLevel against this exact value.
static const DWORD FULL_SCREEN_FLAGS = 0x453;

// The DirectDraw object the hook hands to OpenDisplay; null makes the creation fail.
static IDirectDraw7 *fakeDirectDraw = nullptr;
// Set only when the last hook call passed a null device GUID, no outer object and the IDirectDraw7
// interface id; the full-screen test checks it after OpenDisplay.
static bool askedForDirectDraw7 = false;

// Records how it was asked before failing or succeeding, so askedForDirectDraw7 is set even when
// no object is handed out. A null fakeDirectDraw gives DDERR_GENERIC, which is how
// NoDirectDrawObjectFailsAndCloseReleasesNothing makes the creation step fail.
static HRESULT HandOutFake(GUID *device, LPVOID *object, REFIID iid, IUnknown *outer)
{
    askedForDirectDraw7 = device == nullptr && outer == nullptr && iid == IID_IDirectDraw7;
    if (fakeDirectDraw == nullptr)
        return DDERR_GENERIC;
    *object = fakeDirectDraw;
    return DD_OK;
}

MATCHER_P2(DescribesPrimary, flags, caps, "")
{
    *result_listener << "dwFlags 0x" << std::hex << arg->dwFlags << " dwCaps 0x"
                     << arg->ddsCaps.dwCaps << std::dec << " back buffers "
                     << arg->dwBackBufferCount;
    // A back-buffer count is expected exactly when its flag is set. The full-screen chain passes
    // DDSD_CAPS | DDSD_BACKBUFFERCOUNT, so one back buffer; the windowed primary passes DDSD_CAPS
    // alone, so the count must stay 0.
    DWORD buffers = (flags & DDSD_BACKBUFFERCOUNT) ? 1 : 0;
    return arg->dwSize == sizeof(DDSURFACEDESC2) && arg->dwFlags == (DWORD)flags &&
           arg->ddsCaps.dwCaps == (DWORD)caps && arg->dwBackBufferCount == buffers;
}

// Matches the windowed back surface: the flags must be exactly caps, height and width, the caps
// exactly DDSCAPS_OFFSCREENPLAIN, and the size the one asked of OpenDisplay.
MATCHER_P2(DescribesOffscreen, width, height, "")
{
    *result_listener << "dwFlags 0x" << std::hex << arg->dwFlags << " dwCaps 0x"
                     << arg->ddsCaps.dwCaps << std::dec << " size " << arg->dwWidth << "x"
                     << arg->dwHeight;
    return arg->dwFlags == (DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH) &&
           arg->ddsCaps.dwCaps == DDSCAPS_OFFSCREENPLAIN && arg->dwWidth == (DWORD)width &&
           arg->dwHeight == (DWORD)height;
}

MATCHER(AsksForBackBuffer, "")
{
    // Only the back-buffer bit may be asked for; every other caps word must be zero, so a stray
    // capability in any of the four words fails the match.
    return arg->dwCaps == DDSCAPS_BACKBUFFER && arg->dwCaps2 == 0 && arg->dwCaps3 == 0 &&
           arg->dwCaps4 == 0;
}

MATCHER_P(FillsWith, color, "")
{
    *result_listener << "fill 0x" << std::hex << arg->dwFillColor;
    // The blit-effects block must carry its own size as well as the fill colour, or the match
    // fails even when the colour is right.
    return arg->dwSize == sizeof(DDBLTFX) && arg->dwFillColor == (DWORD)color;
}

// What SetClipList saw; the block itself is freed before MakeClipper returns.
struct ClipList {
    // Copied by value inside SetClipList, while the block is still alive.
    RGNDATAHEADER header;
    // As many rectangles as the header's nCount says, copied out of the same block.
    std::vector<RECT> rects;
};

// Every mock is strict, so any call the test did not expect fails it; a step that runs when it
// should not is caught as surely as one that is missing.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting on both sides means each test starts from the same display globals and leaves
        // none behind for the next.
        ResetDisplay();
        fakeDirectDraw = &draw;
        askedForDirectDraw7 = false;
    }
    void TearDown() override
    {
        // Cleared because draw dies with the fixture; a later test that forgets to set the hook's
        // object then sees a failed creation instead of a pointer to a destroyed mock.
        fakeDirectDraw = nullptr;
        ResetDisplay();
    }

    // Built from HandOutFake, so for the fixture's life the open obtains fakeDirectDraw through
    // it.
    DirectDrawStandIn handOut{HandOutFake};

    StrictMock<MockDirectDraw> draw;
    StrictMock<MockSurface> primary;
    StrictMock<MockSurface> back;
    StrictMock<MockClipper> clipper;
    StrictMock<MockClipper> windowClip;
    StrictMock<MockPalette> palette;
};

TEST_F(DisplayTest, FullScreen16MakesAFlipChainWithoutPaletteAndClosesFourObjects)
{
    {
        // Makes every expectation below ordered: the open must take its steps in this order, and
        // the close must release clipper, back, primary, then the DirectDraw object.
        InSequence order;
        EXPECT_CALL(draw, SetCooperativeLevel(mainWindow, FULL_SCREEN_FLAGS))
            .WillOnce(Return(DD_OK));
        EXPECT_CALL(draw, SetDisplayMode(1024, 768, 16, 0, 0)).WillOnce(Return(DD_OK));
        EXPECT_CALL(draw, CreateSurface(DescribesPrimary(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                                                         DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP |
                                                             DDSCAPS_COMPLEX),
                                        _, nullptr))
            .WillOnce(DoAll(SetArgPointee<1>(&primary), Return(DD_OK)));
        // The bit count the primary reports here is what pixelBits ends up holding, checked below.
        EXPECT_CALL(primary, GetPixelFormat(_)).WillOnce(ReportBits(16));
        EXPECT_CALL(primary, GetAttachedSurface(AsksForBackBuffer(), _))
            .WillOnce(DoAll(SetArgPointee<1>(&back), Return(DD_OK)));
        // Full-screen, both the primary and its attached back buffer are cleared to colour 0.
        EXPECT_CALL(primary, Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT,
                                 FillsWith(0)))
            .WillOnce(Return(DD_OK));
        EXPECT_CALL(back, Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT,
                              FillsWith(0)))
            .WillOnce(Return(DD_OK));
        // The back surface's clipper: one list set with flags 0, then attached to the back
        // surface.
        EXPECT_CALL(draw, CreateClipper(0, _, nullptr))
            .WillOnce(DoAll(SetArgPointee<1>(&clipper), Return(DD_OK)));
        EXPECT_CALL(clipper, SetClipList(_, 0)).WillOnce(Return(DD_OK));
        EXPECT_CALL(back, SetClipper(&clipper)).WillOnce(Return(DD_OK));
        // Shut-down.
        EXPECT_CALL(clipper, Release()).WillOnce(Return(0));
        EXPECT_CALL(back, Release()).WillOnce(Return(0));
        EXPECT_CALL(primary, Release()).WillOnce(Return(0));
        EXPECT_CALL(draw, Release()).WillOnce(Return(0));
    }

    // No palette and no window clipper is made at 16 bits full-screen, so only four objects are
    // released.
    EXPECT_EQ(1, OpenDisplay(1024, 768, 16, 0));
    EXPECT_TRUE(askedForDirectDraw7);
    EXPECT_EQ(1024, displayWidth);
    EXPECT_EQ(768, displayHeight);
    EXPECT_EQ(16, displayBpp);
    EXPECT_EQ(0, windowedMode);
    EXPECT_EQ(16, pixelBits);
    EXPECT_EQ(&back, backSurface);
    EXPECT_EQ(&clipper, backClipper);
    EXPECT_EQ(nullptr, windowClipper);
    EXPECT_EQ(nullptr, displayPalette);
    EXPECT_EQ(1, CloseDisplay());
}

// Windowed, the open never changes the display mode: a SetDisplayMode call would be unexpected by
// the strict mock and fail the test.
TEST_F(DisplayTest, Windowed8MakesOffscreenBackPaletteAndWindowClipperAndClosesSix)
{
    {
        InSequence order;
        EXPECT_CALL(draw, SetCooperativeLevel(mainWindow, DDSCL_NORMAL)).WillOnce(Return(DD_OK));
        EXPECT_CALL(draw, CreateSurface(DescribesPrimary(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE), _,
                                        nullptr))
            .WillOnce(DoAll(SetArgPointee<1>(&primary), Return(DD_OK)));
        // Reporting 8 bits is what leads to the palette steps further down.
        EXPECT_CALL(primary, GetPixelFormat(_)).WillOnce(ReportBits(8));
        EXPECT_CALL(draw, CreateSurface(DescribesOffscreen(640, 480), _, nullptr))
            .WillOnce(DoAll(SetArgPointee<1>(&back), Return(DD_OK)));
        // The source colour key is set on the back surface with any key value.
        EXPECT_CALL(back, SetColorKey(DDCKEY_SRCBLT, _)).WillOnce(Return(DD_OK));
        // Windowed, the palette is made with DDPCAPS_8BIT alone; the full-screen palette test
        // expects DDPCAPS_ALLOW256 as well.
        EXPECT_CALL(draw, CreatePalette(DDPCAPS_8BIT, paletteEntries, _, nullptr))
            .WillOnce(DoAll(SetArgPointee<2>(&palette), Return(DD_OK)));
        EXPECT_CALL(primary, SetPalette(&palette)).WillOnce(Return(DD_OK));
        // Windowed, only the back surface is cleared: the primary is the desktop.
        EXPECT_CALL(back, Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT,
                              FillsWith(0)))
            .WillOnce(Return(DD_OK));
        EXPECT_CALL(draw, CreateClipper(0, _, nullptr))
            .WillOnce(DoAll(SetArgPointee<1>(&clipper), Return(DD_OK)));
        EXPECT_CALL(clipper, SetClipList(_, 0)).WillOnce(Return(DD_OK));
        EXPECT_CALL(back, SetClipper(&clipper)).WillOnce(Return(DD_OK));
        // A second clipper, told apart from the back clipper only by the order the sequence
        // imposes.
        EXPECT_CALL(draw, CreateClipper(0, _, nullptr))
            .WillOnce(DoAll(SetArgPointee<1>(&windowClip), Return(DD_OK)));
        // The window clipper follows mainWindow and is attached to the primary rather than the
        // back surface.
        EXPECT_CALL(windowClip, SetHWnd(0, mainWindow)).WillOnce(Return(DD_OK));
        EXPECT_CALL(primary, SetClipper(&windowClip)).WillOnce(Return(DD_OK));
        // Shut-down.
        EXPECT_CALL(clipper, Release()).WillOnce(Return(0));
        EXPECT_CALL(windowClip, Release()).WillOnce(Return(0));
        EXPECT_CALL(palette, Release()).WillOnce(Return(0));
        EXPECT_CALL(back, Release()).WillOnce(Return(0));
        EXPECT_CALL(primary, Release()).WillOnce(Return(0));
        EXPECT_CALL(draw, Release()).WillOnce(Return(0));
    }

    // Six objects this time: the two clippers, the palette, back, primary and the DirectDraw
    // object.
    EXPECT_EQ(1, OpenDisplay(640, 480, 8, 1));
    EXPECT_EQ(8, pixelBits);
    EXPECT_NE(0, windowedMode);
    EXPECT_EQ(&windowClip, windowClipper);
    EXPECT_EQ(&palette, displayPalette);
    EXPECT_EQ(1, CloseDisplay());
}

TEST_F(DisplayTest, FailedModeChangeLeavesTheRecordedModeAndKeepsTheObjectForClose)
{
    // Values no open would set, so any write to the recorded mode on the failed path shows up
    // below.
    displayWidth = 11;
    displayHeight = 22;
    displayBpp = 33;
    windowedMode = 44;
    EXPECT_CALL(draw, SetCooperativeLevel(_, FULL_SCREEN_FLAGS)).WillOnce(Return(DD_OK));
    EXPECT_CALL(draw, SetDisplayMode(1024, 768, 16, 0, 0)).WillOnce(Return(DDERR_INVALIDMODE));

    EXPECT_EQ(0, OpenDisplay(1024, 768, 16, 0));
    EXPECT_EQ(11, displayWidth);
    EXPECT_EQ(22, displayHeight);
    EXPECT_EQ(33, displayBpp);
    EXPECT_EQ(44, windowedMode);
    // The DirectDraw object stays in the global after the failure, so CloseDisplay is the one that
    // releases it.
    EXPECT_EQ(&draw, directDraw);

    // Expected only after the open returns, so a Release during the failed OpenDisplay would be an
    // unexpected call on the strict mock.
    EXPECT_CALL(draw, Release()).WillOnce(Return(0));
    EXPECT_EQ(1, CloseDisplay());
}

TEST_F(DisplayTest, NoDirectDrawObjectFailsAndCloseReleasesNothing)
{
    // With no object to hand out, HandOutFake fails; displayWidth keeps the 0 it had after
    // ResetDisplay and the close has nothing to release.
    fakeDirectDraw = nullptr;
    EXPECT_EQ(0, OpenDisplay(1024, 768, 16, 0));
    EXPECT_EQ(0, displayWidth);
    EXPECT_EQ(1, CloseDisplay());
}

// A display that opens without complaint unless a case breaks one of its steps; counts
// every Release it takes.
struct WillingDisplay {
    // Nice mocks accept calls no case sets up and answer with defaults, so each case overrides
    // only the one step it breaks.
    NiceMock<MockDirectDraw> draw;
    NiceMock<MockSurface> primary;
    NiceMock<MockSurface> back;
    NiceMock<MockClipper> backClip;
    NiceMock<MockClipper> windowClip;
    NiceMock<MockPalette> palette;
    // Every Release of any of the six objects adds one here; the cases compare the total after
    // open and close.
    int releases = 0;
    // The first clipper made goes to backClip, every later one to windowClip.
    int clippersMade = 0;

    WillingDisplay()
    {
        // Returns the new total as the reference count, so each Release gives a distinct nonzero
        // value.
        auto count = [this]() { return (ULONG)++releases; };
        ON_CALL(draw, Release()).WillByDefault(Invoke(count));
        ON_CALL(primary, Release()).WillByDefault(Invoke(count));
        ON_CALL(back, Release()).WillByDefault(Invoke(count));
        ON_CALL(backClip, Release()).WillByDefault(Invoke(count));
        ON_CALL(windowClip, Release()).WillByDefault(Invoke(count));
        ON_CALL(palette, Release()).WillByDefault(Invoke(count));
        ON_CALL(draw, SetCooperativeLevel(_, _)).WillByDefault(Return(DD_OK));
        ON_CALL(draw, SetDisplayMode(_, _, _, _, _)).WillByDefault(Return(DD_OK));
        // Any surface not matched below becomes the back surface, which covers the windowed
        // offscreen back.
        ON_CALL(draw, CreateSurface(_, _, _))
            .WillByDefault(DoAll(SetArgPointee<1>(&back), Return(DD_OK)));
        // Set after the catch-all, so for a descriptor with the primary bit this default wins and
        // the primary mock is handed out.
        ON_CALL(draw, CreateSurface(::testing::Field(&DDSURFACEDESC2::ddsCaps,
                                                     ::testing::Field(&DDSCAPS2::dwCaps,
                                                                      IsPrimaryCaps())),
                                    _, _))
            .WillByDefault(DoAll(SetArgPointee<1>(&primary), Return(DD_OK)));
        // Sixteen bits unless a case says otherwise, so no palette is made by default.
        ON_CALL(primary, GetPixelFormat(_)).WillByDefault(ReportBits(16));
        ON_CALL(primary, GetAttachedSurface(_, _))
            .WillByDefault(DoAll(SetArgPointee<1>(&back), Return(DD_OK)));
        ON_CALL(draw, CreatePalette(_, _, _, _))
            .WillByDefault(DoAll(SetArgPointee<2>(&palette), Return(DD_OK)));
        ON_CALL(draw, CreateClipper(_, _, _))
            .WillByDefault(Invoke([this](DWORD, IDirectDrawClipper **made, IUnknown *) {
                *made = clippersMade++ == 0 ? &backClip : &windowClip;
                return DD_OK;
            }));
        ON_CALL(primary, SetPalette(_)).WillByDefault(Return(DD_OK));
        ON_CALL(primary, SetClipper(_)).WillByDefault(Return(DD_OK));
        ON_CALL(back, SetClipper(_)).WillByDefault(Return(DD_OK));
        ON_CALL(backClip, SetClipList(_, _)).WillByDefault(Return(DD_OK));
        ON_CALL(windowClip, SetHWnd(_, _)).WillByDefault(Return(DD_OK));
    }

    // Tests only the primary bit, so the full-screen descriptor, which also carries the flip and
    // complex bits, still matches.
    static ::testing::Matcher<DWORD> IsPrimaryCaps()
    {
        return ::testing::Truly([](DWORD caps) { return (caps & DDSCAPS_PRIMARYSURFACE) != 0; });
    }
};

struct BreakCase {
    const char *name;
    int windowed;
    int bpp;
    // Changes one default of the display before the open; BreakNothing leaves all of them.
    void (*breakStep)(WillingDisplay &);
    // What OpenDisplay must return, 1 or 0.
    int result;
    // Counted by the open and the close together.
    int releases; // by the open and the close together
};

static void PrintTo(const BreakCase &c, std::ostream *out)
{
    *out << c.name;
}

static void BreakNothing(WillingDisplay &) {}
static void BreakCooperation(WillingDisplay &d)
{
    ON_CALL(d.draw, SetCooperativeLevel(_, _)).WillByDefault(Return(DDERR_GENERIC));
}
static void BreakPrimary(WillingDisplay &d)
{
    // Every CreateSurface fails, so the primary, the first surface asked for, is never made.
    ON_CALL(d.draw, CreateSurface(_, _, _)).WillByDefault(Return(DDERR_OUTOFMEMORY));
}
static void HandOutNullPrimary(WillingDisplay &d)
{
    // Reports success without writing through the out pointer; the case expects the open to fail
    // with only the DirectDraw object to release.
    ON_CALL(d.draw, CreateSurface(_, _, _)).WillByDefault(Return(DD_OK));
}
static void BreakAttached(WillingDisplay &d)
{
    ON_CALL(d.primary, GetAttachedSurface(_, _)).WillByDefault(Return(DDERR_NOTFOUND));
}
static void BreakOffscreenBack(WillingDisplay &d)
{
    // Only the offscreen descriptor fails; the primary is still handed out because its caps word
    // is not exactly DDSCAPS_OFFSCREENPLAIN.
    ON_CALL(d.draw, CreateSurface(::testing::Field(&DDSURFACEDESC2::ddsCaps,
                                                   ::testing::Field(&DDSCAPS2::dwCaps,
                                                                    DDSCAPS_OFFSCREENPLAIN)),
                                  _, _))
        .WillByDefault(Return(DDERR_OUTOFMEMORY));
}
static void BreakPalette(WillingDisplay &d)
{
    ON_CALL(d.draw, CreatePalette(_, _, _, _)).WillByDefault(Return(DDERR_GENERIC));
}
static void BreakSetPalette(WillingDisplay &d)
{
    ON_CALL(d.primary, SetPalette(_)).WillByDefault(Return(DDERR_GENERIC));
}
static void BreakBackClipList(WillingDisplay &d)
{
    ON_CALL(d.backClip, SetClipList(_, _)).WillByDefault(Return(DDERR_GENERIC));
}
static void BreakWindowClipper(WillingDisplay &d)
{
    // Shares clippersMade with the display, so the back clipper is still made and only the window
    // clipper fails.
    ON_CALL(d.draw, CreateClipper(_, _, _))
        .WillByDefault(Invoke([&d](DWORD, IDirectDrawClipper **made, IUnknown *) {
            if (d.clippersMade++ != 0)
                return DDERR_GENERIC;
            *made = &d.backClip;
            return DD_OK;
        }));
}
static void BreakHWnd(WillingDisplay &d)
{
    ON_CALL(d.windowClip, SetHWnd(_, _)).WillByDefault(Return(DDERR_GENERIC));
}
static void BreakPrimaryClipper(WillingDisplay &d)
{
    ON_CALL(d.primary, SetClipper(_)).WillByDefault(Return(DDERR_GENERIC));
}

// Opens against a WillingDisplay the test makes; the hook hands out its DirectDraw object.
class OpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDisplay();
    }
    void TearDown() override
    {
        fakeDirectDraw = nullptr;
        ResetDisplay();
    }

    DirectDrawStandIn handOut{HandOutFake};
};

class DisplayBreakTest : public OpenTest, public ::testing::WithParamInterface<BreakCase> {
};

// Each examined step made to fail in turn: the open stops there, calls nothing through an
// object it does not have, and leaves what it made for CloseDisplay.
TEST_P(DisplayBreakTest, StopsAtTheFailedStepAndCloseReleasesWhatWasMade)
{
    const BreakCase &c = GetParam();
    WillingDisplay display;
    fakeDirectDraw = &display.draw;
    // Applied after the display's constructor, so the broken step's default takes precedence over
    // the willing one.
    c.breakStep(display);

    EXPECT_EQ(c.result, OpenDisplay(640, 480, c.bpp, c.windowed));
    // Its return is not checked here; what matters is that the open and the close together release
    // each object made exactly once.
    CloseDisplay();
    EXPECT_EQ(c.releases, display.releases);
}

// Release totals follow what was made before the break: Cooperation leaves only the DirectDraw
// object, 1; AttachedBackBuffer adds the primary, 2; Palette adds the back surface, 3; SetPalette
// the palette, 4; WindowClipper the back clipper, 4; HWnd and PrimaryClipper the window clipper,
// 5. A full open is 4 full-screen and 6 windowed at 8 bits.
INSTANTIATE_TEST_SUITE_P(
    Steps, DisplayBreakTest,
    ::testing::Values(
        BreakCase{"FullScreenOpens", 0, 16, BreakNothing, 1, 4},
        BreakCase{"WindowedOpens", 1, 8, BreakNothing, 1, 6},
        BreakCase{"Cooperation", 0, 16, BreakCooperation, 0, 1},
        BreakCase{"Primary", 0, 16, BreakPrimary, 0, 1},
        BreakCase{"NullPrimary", 1, 16, HandOutNullPrimary, 0, 1},
        BreakCase{"AttachedBackBuffer", 0, 16, BreakAttached, 0, 2},
        BreakCase{"OffscreenBack", 1, 16, BreakOffscreenBack, 0, 2},
        BreakCase{"Palette", 1, 8, BreakPalette, 0, 3},
        BreakCase{"SetPalette", 0, 8, BreakSetPalette, 0, 4},
        // The back clipper is optional: its clipper goes at once and the open succeeds.
        BreakCase{"BackClipList", 0, 16, BreakBackClipList, 1, 4},
        BreakCase{"WindowClipper", 1, 16, BreakWindowClipper, 0, 4},
        BreakCase{"HWnd", 1, 16, BreakHWnd, 0, 5},
        BreakCase{"PrimaryClipper", 1, 16, BreakPrimaryClipper, 0, 5}),
    [](const ::testing::TestParamInfo<BreakCase> &info) { return info.param.name; });

// The two log lines carry the bit count the primary reports, then its layout.
struct LogCase {
    const char *name;
    // What GetPixelFormat returns; the bit count is written into the format only when this
    // succeeds.
    HRESULT queryResult;
    DWORD bits;
    // The whole text the log must hold after the open: a leading newline, then the two lines.
    const char *expected;
};

static void PrintTo(const LogCase &c, std::ostream *out)
{
    *out << c.name;
}

// The log goes to a file of the test's own, closed with the test.
class DisplayLogTest : public OpenTest, public ::testing::WithParamInterface<LogCase> {
protected:
    void SetUp() override
    {
        OpenTest::SetUp();
        // A standard temporary file, removed when it is closed.
        log = tmpfile();
        ASSERT_NE(nullptr, log);
    }
    void TearDown() override
    {
        // Cleared before the file is closed, so nothing can log into a closed stream.
        logStream = nullptr;
        if (log)
            fclose(log);
        OpenTest::TearDown();
    }

    FILE *log = nullptr;
};

TEST_P(DisplayLogTest, LogsBitCountAndLayout)
{
    const LogCase &c = GetParam();
    WillingDisplay display;
    fakeDirectDraw = &display.draw;
    // Overrides the 16-bit default so each case controls both the result and the bit count. Bits32
    // shows any count but 15 is logged as 5.6.5, and a failed query leaves 0 in the first line and
    // in pixelBits.
    ON_CALL(display.primary, GetPixelFormat(_))
        .WillByDefault(Invoke([&c](DDPIXELFORMAT *format) {
            if (SUCCEEDED(c.queryResult))
                format->dwRGBBitCount = c.bits;
            return c.queryResult;
        }));
    logStream = log;

    OpenDisplay(1024, 768, 16, 0);
    // Zeroed and read one byte short of its size, so at most 127 bytes of log are compared.
    char text[128] = {};
    // The open wrote at the end of the file; the read must start from its beginning.
    rewind(log);
    size_t got = fread(text, 1, sizeof text - 1, log);
    EXPECT_EQ(std::string(c.expected), std::string(text, got));
    EXPECT_EQ((int)c.bits, pixelBits);
    CloseDisplay();
}

INSTANTIATE_TEST_SUITE_P(
    PixelFormats, DisplayLogTest,
    ::testing::Values(
        LogCase{"Bits16", DD_OK, 16, "\npixel format = 16\npixel format = 5.6.5"},
        LogCase{"Bits15", DD_OK, 15, "\npixel format = 15\npixel format = 5.5.5"},
        LogCase{"Bits32", DD_OK, 32, "\npixel format = 32\npixel format = 5.6.5"},
        LogCase{"FailedQuery", DDERR_GENERIC, 0, "\npixel format = 0\npixel format = 5.6.5"}),
    [](const ::testing::TestParamInfo<LogCase> &info) { return info.param.name; });

// The 8-bit palette: read from the file when there is one, with the twenty system
// entries made explicit in a window.
class DisplayPaletteTest : public OpenTest {
protected:
    void SetUp() override
    {
        OpenTest::SetUp();
        // Each test works in a new empty folder that is made current, because the palette file is
        // looked for under its bare name in the current folder.
        char pattern[] = "/tmp/zaf-palette-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        folder = pattern;
        // Saved so TearDown can return there before removing the folder.
        ASSERT_NE(nullptr, getcwd(home, sizeof home));
        ASSERT_EQ(0, chdir(folder.c_str()));
    }
    void TearDown() override
    {
        // Removed whether or not the test wrote it; when it was not written the unlink just fails.
        unlink((folder + "/PALDATA2.PAL").c_str());
        EXPECT_EQ(0, chdir(home));
        rmdir(folder.c_str());
        OpenTest::TearDown();
    }
    // Entry i is (i, 255 - i, i / 2, 1): every field tells which entry it came from.
    void WritePaletteFile()
    {
        FILE *file = fopen("PALDATA2.PAL", "w");
        ASSERT_NE(nullptr, file);
        // Entry 200, for instance, is written as "200 55 100 1", so a wrong or shifted entry shows
        // in every field.
        for (int i = 0; i < 256; i++)
            fprintf(file, "%d %d %d %d\n", i, 255 - i, i / 2, 1);
        fclose(file);
    }

    std::string folder;
    char home[4096] = {};
};

TEST_F(DisplayPaletteTest, WindowedWithFileMakesTwentyEntriesExplicit)
{
    WritePaletteFile();
    WillingDisplay display;
    fakeDirectDraw = &display.draw;
    // With no action given, the call still takes the WillingDisplay default, so the palette is
    // handed out as usual.
    EXPECT_CALL(display.draw, CreatePalette(DDPCAPS_8BIT, paletteEntries, _, nullptr));
    ASSERT_EQ(1, OpenDisplay(640, 480, 8, 1));
    for (int i = 0; i < 256; i++) {
        // Ten entries at each end, twenty in all, take PC_EXPLICIT in place of the file's flag 1;
        // their colours still come from the file.
        int system = i < 10 || i >= 246;
        EXPECT_EQ(i, paletteEntries[i].peRed) << "entry " << i;
        EXPECT_EQ(255 - i, paletteEntries[i].peGreen) << "entry " << i;
        EXPECT_EQ(i / 2, paletteEntries[i].peBlue) << "entry " << i;
        EXPECT_EQ(system ? PC_EXPLICIT : 1, paletteEntries[i].peFlags) << "entry " << i;
    }
    CloseDisplay();
}

TEST_F(DisplayPaletteTest, FullScreenWithFileKeepsFlagsAsRead)
{
    WritePaletteFile();
    WillingDisplay display;
    fakeDirectDraw = &display.draw;
    // Full-screen, the palette is asked for with DDPCAPS_ALLOW256 as well.
    EXPECT_CALL(display.draw,
                CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, paletteEntries, _, nullptr));
    ASSERT_EQ(1, OpenDisplay(640, 480, 8, 0));
    for (int i = 0; i < 256; i++)
        EXPECT_EQ(1, paletteEntries[i].peFlags) << "entry " << i;
    CloseDisplay();
}

TEST_F(DisplayPaletteTest, WithoutFileEntriesAreBlackAndStaleValuesCleared)
{
    // Stale non-zero bytes, so a load that left old values in place would show here.
    memset(paletteEntries, 0x77, sizeof paletteEntries);
    WillingDisplay display;
    fakeDirectDraw = &display.draw;
    ASSERT_EQ(1, OpenDisplay(640, 480, 8, 1));
    for (int i = 0; i < 256; i++) {
        int system = i < 10 || i >= 246;
        PALETTEENTRY e = paletteEntries[i];
        EXPECT_EQ(0, e.peRed + e.peGreen + e.peBlue) << "entry " << i;
        // With no file, every colour is black; in a window the twenty system entries are still
        // marked explicit and the rest carry flag 0.
        EXPECT_EQ(system ? PC_EXPLICIT : 0, e.peFlags) << "entry " << i;
    }
    CloseDisplay();
}

TEST_F(DisplayPaletteTest, SixteenBitsNeverReadsTheFileNorMakesAPalette)
{
    WritePaletteFile();
    WillingDisplay display;
    fakeDirectDraw = &display.draw;
    EXPECT_CALL(display.draw, CreatePalette(_, _, _, _)).Times(0);
    ASSERT_EQ(1, OpenDisplay(640, 480, 16, 1));
    // Entry 200 would read 200 from the file; it stays 0, so the file was not read.
    EXPECT_EQ(0, paletteEntries[200].peRed);
    CloseDisplay();
}

// MakeClipper's region block, copied out while SetClipList holds it.
class ClipperTest : public DisplayTest {
protected:
    void ExpectClipList()
    {
        EXPECT_CALL(draw, CreateClipper(0, _, nullptr))
            .WillOnce(DoAll(SetArgPointee<1>(&clipper), Return(DD_OK)));
        // The region block is only alive during this call, so its header and rectangles are copied
        // into seen here.
        EXPECT_CALL(clipper, SetClipList(_, 0)).WillOnce(Invoke([this](RGNDATA *region, DWORD) {
            seen.header = region->rdh;
            // The rectangles start right after the 32-byte header, whose dwSize
            // BuildsHeaderBoundAndList checks.
            const RECT *rects = (const RECT *)((const char *)region + 32);
            seen.rects.assign(rects, rects + region->rdh.nCount);
            return DD_OK;
        }));
    }

    ClipList seen = {};
};

struct ClipCase {
    const char *name;
    std::vector<RECT> rects;
    RECT bound;
};

static void PrintTo(const ClipCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClipperRegionTest : public ClipperTest, public ::testing::WithParamInterface<ClipCase> {
};

static bool SameRect(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static std::string Show(const RECT &r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

TEST_P(ClipperRegionTest, BuildsHeaderBoundAndList)
{
    const ClipCase &c = GetParam();
    // MakeClipper uses the global DirectDraw object, so it is set directly without opening a
    // display.
    directDraw = &draw;
    ExpectClipList();
    EXPECT_CALL(back, SetClipper(&clipper)).WillOnce(Return(DD_OK));

    EXPECT_EQ(&clipper, MakeClipper(&back, (int)c.rects.size(), c.rects.data()));
    EXPECT_EQ(32u, seen.header.dwSize);
    EXPECT_EQ((DWORD)RDH_RECTANGLES, seen.header.iType);
    EXPECT_EQ(c.rects.size(), seen.header.nCount);
    // Each RECT is four LONGs, sixteen bytes, so two rectangles give an nRgnSize of 32.
    EXPECT_EQ(c.rects.size() * 16, seen.header.nRgnSize);
    EXPECT_TRUE(SameRect(c.bound, seen.header.rcBound))
        << "expected " << Show(c.bound) << ", got " << Show(seen.header.rcBound);
    ASSERT_EQ(c.rects.size(), seen.rects.size());
    for (size_t i = 0; i < c.rects.size(); i++)
        EXPECT_TRUE(SameRect(c.rects[i], seen.rects[i]))
            << "rectangle " << i << ": expected " << Show(c.rects[i]) << ", got "
            << Show(seen.rects[i]);
}

// The bound is the smallest left and top and the largest right and bottom: for (10,20,30,40) and
// (-5,25,15,50) it is (-5,20,30,50). With no rectangles it keeps its start values, 64000 for left
// and top and -64000 for right and bottom.
INSTANTIATE_TEST_SUITE_P(
    Regions, ClipperRegionTest,
    ::testing::Values(
        ClipCase{"WholeDisplay", {{0, 0, 1024, 768}}, {0, 0, 1024, 768}},
        ClipCase{"TwoOverlapping", {{10, 20, 30, 40}, {-5, 25, 15, 50}}, {-5, 20, 30, 50}},
        ClipCase{"None", {}, {64000, 64000, -64000, -64000}}),
    [](const ::testing::TestParamInfo<ClipCase> &info) { return info.param.name; });

// After a failed SetClipList the clipper is released and never attached; a SetClipper call on the
// strict back surface would fail the test.
TEST_F(ClipperTest, FailedClipListReleasesTheClipper)
{
    directDraw = &draw;
    RECT whole = {0, 0, 1024, 768};
    EXPECT_CALL(draw, CreateClipper(0, _, nullptr))
        .WillOnce(DoAll(SetArgPointee<1>(&clipper), Return(DD_OK)));
    EXPECT_CALL(clipper, SetClipList(_, 0)).WillOnce(Return(DDERR_INVALIDRECT));
    EXPECT_CALL(clipper, Release()).WillOnce(Return(0));
    EXPECT_EQ(nullptr, MakeClipper(&back, 1, &whole));
}

// Attaching fails after the list was set; the clipper made is still released and null is returned.
TEST_F(ClipperTest, FailedAttachReleasesTheClipper)
{
    directDraw = &draw;
    RECT whole = {0, 0, 1024, 768};
    ExpectClipList();
    EXPECT_CALL(back, SetClipper(&clipper)).WillOnce(Return(DDERR_GENERIC));
    EXPECT_CALL(clipper, Release()).WillOnce(Return(0));
    EXPECT_EQ(nullptr, MakeClipper(&back, 1, &whole));
}

// No clipper exists, so nothing is released; a Release call would be unexpected.
TEST_F(ClipperTest, NoClipperMadeGivesNull)
{
    directDraw = &draw;
    RECT whole = {0, 0, 1024, 768};
    EXPECT_CALL(draw, CreateClipper(0, _, nullptr)).WillOnce(Return(DDERR_OUTOFMEMORY));
    EXPECT_EQ(nullptr, MakeClipper(&back, 1, &whole));
}

// No expectation is set, so a negative count must return null without calling DirectDraw at all.
TEST_F(ClipperTest, NegativeCountMakesNothing)
{
    directDraw = &draw;
    EXPECT_EQ(nullptr, MakeClipper(&back, -1, nullptr));
}
