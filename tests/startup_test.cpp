// startup_test.cpp -- start-up and shut-down: the order services open and close in, partial starts
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/music.h"
#include "audio/sound.h"
#include "display/display.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/host.h"
#include "platform/winuser.h"
#include "shell/entry.h"
#include "shell/startup.h"
#include "tests/display_reset.h"
#include "tests/fakes/ddraw_mock.h"
#include "tests/fakes/dinput_mock.h"
#include "tests/fakes/dmusic_mock.h"
#include "tests/fakes/dsound_mock.h"
#include "tests/support/test_window.h"

using testing::_;
using testing::DoAll;
using testing::InSequence;
using testing::Invoke;
using testing::NiceMock;
using testing::Not;
using testing::Return;
using testing::SetArgPointee;

namespace {

int inputCreations = 0;

// Takes the place of DirectDraw creation: it hands back no object and a failure, so the start-up
// finds no display.
HRESULT RefuseDirectDraw(GUID *, LPVOID *object, REFIID, IUnknown *)
{
    *object = nullptr;
    return DDERR_GENERIC;
}

// Takes the place of DirectInput creation: it counts the call, then fails it like a missing
// device.
HRESULT CountInput(HINSTANCE, DWORD, REFIID, LPVOID *object, IUnknown *)
{
    inputCreations++;
    *object = nullptr;
    return E_FAIL;
}

// Gives the exit status the program asked for, taken from the wParam of the first WM_QUIT in the
// queue. An empty queue gives (UINT)-1, and so does a paint message, which would be returned on
// every peek until it is handled. Either way, a test that expects status 1 fails rather than
// hangs.
UINT QuitCode()
{
    // Zeroed so that an empty queue leaves message 0, never a stale WM_QUIT.
    MSG msg = {};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
        if (msg.message == WM_PAINT)
            return (UINT)-1;
    }
    return msg.message == WM_QUIT ? (UINT)msg.wParam : (UINT)-1;
}

// The object HandOutFake hands out. It is read only when the start-up creates DirectDraw, so a
// test sets it before calling GameStart, and TearDown clears it.
IDirectDraw7 *fakeDirectDraw = nullptr;

HRESULT HandOutFake(GUID *, LPVOID *object, REFIID, IUnknown *)
{
    *object = fakeDirectDraw;
    return DD_OK;
}

// Each test puts its own DirectDraw and DirectInput in place; whatever it got to, the next
// test starts with the real entry points and a closed display.
class StartUp : public testing::Test {
protected:
    void SetUp() override
    {
        inputCreations = 0;
        // TestWindow makes the window once and returns the same handle to every later call. It
        // gives null without a display, and the assertion then stops the test.
        mainWindow = TestWindow();
        ASSERT_NE(nullptr, mainWindow);
    }
    void TearDown() override
    {
        // Cleared before ResetDisplay so that no later test can be handed this test's mock, which
        // is already destroyed.
        fakeDirectDraw = nullptr;
        mainWindow = nullptr;
        ResetDisplay(); // the fakes go with the test
    }
};

// Four things are checked: the exact message on stderr, status 1, no DirectInput creation and no
// cursor surface. The queue must then hold a quit with status 1.
TEST_F(StartUp, WithoutADisplayItSaysSoAsksToQuitWithStatusOneAndOpensNothingElse)
{
    DirectDrawStandIn refuse(RefuseDirectDraw);
    DirectInputStandIn count(CountInput);

    // The capture covers everything written to stderr until GetCapturedStderr. The comparison
    // below is exact, so any other line written during start-up fails the test.
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, GameStart(nullptr));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ("zaf: cannot open the display\n", said);
    EXPECT_EQ(0, inputCreations);
    EXPECT_EQ(nullptr, cursorSurface);

    EXPECT_EQ(1u, QuitCode());

    // Shut-down after it finds nothing to release and calls through no null reference.
    EXPECT_EQ(1, GameStop(nullptr));
}

// Every frame starts by copying the background: without its surface no frame could be shown.
TEST_F(StartUp, WithoutABackgroundSurfaceItAsksToQuitWithStatusOne)
{
    NiceMock<MockDirectDraw> draw;
    NiceMock<MockSurface> primary, back;
    NiceMock<MockClipper> clipper;
    // Only the primary surface is made. Every other request gives null and out-of-memory, so each
    // picture fails, the background among them.
    ON_CALL(draw, CreateSurface(_, _, _))
        .WillByDefault(Invoke([&](DDSURFACEDESC2 *desc, IDirectDrawSurface7 **made, IUnknown *) {
            bool isPrimary = desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE;
            *made = isPrimary ? &primary : nullptr;
            return isPrimary ? DD_OK : DDERR_OUTOFMEMORY;
        }));
    ON_CALL(draw, CreateClipper(_, _, _))
        .WillByDefault(DoAll(SetArgPointee<1>(&clipper), Return(DD_OK)));
    // The primary reports a 16-bit pixel format, the depth the order test below expects in
    // SetDisplayMode.
    ON_CALL(primary, GetPixelFormat(_)).WillByDefault(ReportBits(16));
    ON_CALL(primary, GetAttachedSurface(_, _))
        .WillByDefault(DoAll(SetArgPointee<1>(&back), Return(DD_OK)));
    fakeDirectDraw = &draw;
    DirectDrawStandIn handOut(HandOutFake);
    DirectInputStandIn count(CountInput);

    testing::internal::CaptureStderr();
    // The status is not checked here; the test checks only the message naming the picture and the
    // quit status.
    GameStart(nullptr);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos,
              said.find("cannot make a surface for image/prochee/fon_back01.bmp"))
        << said;
    EXPECT_EQ(1u, QuitCode());

    GameStop(nullptr);
}

// Receives the DDSURFACEDESC2 pointer passed to CreateSurface and tells the primary request apart
// from the picture requests.
MATCHER(IsPrimary, "asks for the primary surface")
{
    return (arg->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) != 0;
}

// Every service behind a fake: the order in which the real start-up and shut-down reach them is
// what pixel replays cannot see.
class StartUpOrder : public testing::Test {
protected:
    void SetUp() override
    {
        mainWindow = TestWindow();
        ASSERT_NE(nullptr, mainWindow);
        // A sound object is made by the first OpenSound of a process only.
        soundFirstOpen = 1;
        // Sound object and slots are cleared so that each test starts as a fresh process would,
        // whatever the previous test loaded.
        directSound = nullptr;
        memset(soundSlots, 0, sizeof soundSlots);
        memset(musicSlots, 0, sizeof musicSlots);
        fakeDirectDraw = &draw;
        ON_CALL(draw, CreateSurface(_, _, _))
            .WillByDefault(Invoke([this](DDSURFACEDESC2 *desc, IDirectDrawSurface7 **made,
                                         IUnknown *) {
                // The primary request gets the primary mock. Other requests get the pictures in
                // creation order, and a fifth gets null and fails.
                if (desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE)
                    *made = &primary;
                else
                    *made = picturesMade < 4 ? &pictures[picturesMade++] : nullptr;
                return *made ? DD_OK : DDERR_OUTOFMEMORY;
            }));
        ON_CALL(draw, CreateClipper(_, _, _))
            .WillByDefault(DoAll(SetArgPointee<1>(&clipper), Return(DD_OK)));
        ON_CALL(primary, GetPixelFormat(_)).WillByDefault(ReportBits(16));
        ON_CALL(primary, GetAttachedSurface(_, _))
            .WillByDefault(DoAll(SetArgPointee<1>(&back), Return(DD_OK)));
        ON_CALL(inputModule, Create(_, _, _, _, _))
            .WillByDefault(
                DoAll(SetArgPointee<3>(static_cast<LPVOID>(static_cast<IDirectInput8A *>(&input))),
                      Return(DI_OK)));
        ON_CALL(input, CreateDevice(_, _, _))
            .WillByDefault(Invoke([this](REFGUID device, IDirectInputDevice8A **made, IUnknown *) {
                *made = device == GUID_SysKeyboard ? &keyboard : &mouse;
                return DI_OK;
            }));
        ON_CALL(soundModule, Create(_, _, _))
            .WillByDefault(DoAll(SetArgPointee<1>(&sound), Return(DS_OK)));
        ON_CALL(com, CreateInstance(_, _, _, _, _))
            .WillByDefault(Invoke([this](REFCLSID id, IUnknown *, DWORD, REFIID, LPVOID *made) {
                *made =
                    id == CLSID_DirectMusicPerformance
                        ? static_cast<LPVOID>(static_cast<IDirectMusicPerformance *>(&performance))
                        : static_cast<LPVOID>(static_cast<IDirectMusicLoader *>(&loader));
                return S_OK;
            }));
        testing::internal::CaptureStderr(); // the pictures cannot be copied into fakes
    }
    void TearDown() override
    {
        // Ends the capture SetUp began; the text is dropped.
        testing::internal::GetCapturedStderr();
        memset(soundSlots, 0, sizeof soundSlots);
        memset(musicSlots, 0, sizeof musicSlots);
        // These globals point into this fixture's mocks, which are destroyed with it, so they are
        // nulled before the next test.
        cursorSurface = explosionSheet = backgrounds[0] = backgrounds[1] = nullptr;
        ResetDisplay();
        // Drains the quit and paint messages GameStart left, so the next test's queue checks start
        // empty.
        TakeMessages();
    }

    // A sound and a piece of music loaded, so that their release steps show.
    void LoadSoundAndMusic()
    {
        // The mocks are placed in slot 0 directly, with no file loaded, so the shut-down has one
        // sound buffer and one segment to release.
        soundSlots[0].buffer = &soundBuffer;
        musicSlots[0].segment = &segment;
    }

    NiceMock<MockDirectDraw> draw;
    DirectDrawStandIn handOut{HandOutFake};
    NiceMock<MockSurface> primary, back;
    // In the order they are made: cursor, explosions, backgrounds.
    NiceMock<MockSurface> pictures[4];
    // Index of the next picture CreateSurface hands out; it stops at 4.
    int picturesMade = 0;
    NiceMock<MockClipper> clipper;
    NiceMock<MockDirectInputModule> inputModule;
    NiceMock<MockDirectInput> input;
    NiceMock<MockInputDevice> keyboard, mouse;
    NiceMock<MockDirectSoundModule> soundModule;
    NiceMock<MockDirectSound> sound;
    NiceMock<MockSoundBuffer> soundBuffer;
    NiceMock<MockComModule> com;
    NiceMock<MockPerformance> performance;
    NiceMock<MockMusicLoader> loader;
    NiceMock<MockMusicSegment> segment;
};

TEST_F(StartUpOrder, OpensDisplayInputKeyboardMouseSoundMusicThenMakesThePictures)
{
    {
        // InSequence makes the calls listed here occur in this order. The NiceMocks still allow
        // any other call at any point.
        InSequence opening;
        EXPECT_CALL(draw, SetDisplayMode(1024, 768, 16, _, _));
        EXPECT_CALL(draw, CreateSurface(IsPrimary(), _, _));
        EXPECT_CALL(inputModule, Create(_, _, _, _, _));
        EXPECT_CALL(input, CreateDevice(GUID_SysKeyboard, _, _));
        EXPECT_CALL(keyboard, Acquire());
        EXPECT_CALL(input, CreateDevice(GUID_SysMouse, _, _));
        EXPECT_CALL(mouse, Acquire());
        EXPECT_CALL(soundModule, Create(_, _, _));
        EXPECT_CALL(sound, SetCooperativeLevel(mainWindow, _));
        EXPECT_CALL(com, CreateInstance(CLSID_DirectMusicPerformance, _, _, _, _));
        EXPECT_CALL(performance, Init(_, &sound, mainWindow));
        EXPECT_CALL(com, CreateInstance(CLSID_DirectMusicLoader, _, _, _, _));
        // Four pictures, made only after music is open, the last step of this order.
        EXPECT_CALL(draw, CreateSurface(Not(IsPrimary()), _, _)).Times(4); // the pictures
    }
    EXPECT_EQ(1, GameStart(nullptr));
    // Each global gets the picture made at its place in the order: the cursor first, then the
    // explosions, then the two backgrounds.
    EXPECT_EQ(&pictures[0], cursorSurface);
    EXPECT_EQ(&pictures[1], explosionSheet);
    EXPECT_EQ(&pictures[2], backgrounds[0]);
    EXPECT_EQ(&pictures[3], backgrounds[1]);
    GameStop(nullptr);
}

TEST_F(StartUpOrder, ShutDownReleasesThePicturesSoundMusicMouseKeyboardInputThenTheDisplay)
{
    EXPECT_EQ(1, GameStart(nullptr));
    // The slots are filled after start-up, so the shut-down below finds one sound and one piece of
    // music to release.
    LoadSoundAndMusic();
    {
        InSequence closing;
        EXPECT_CALL(pictures[0], Release()); // the cursor
        EXPECT_CALL(pictures[2], Release()); // background 0
        EXPECT_CALL(pictures[3], Release()); // background 1
        // The explosion sheet is released after both backgrounds, although it is made before them.
        EXPECT_CALL(pictures[1], Release()); // the explosions
        EXPECT_CALL(soundBuffer, Release());
        EXPECT_CALL(sound, Release());
        EXPECT_CALL(segment, Release());
        // The performance is closed down before its last release.
        EXPECT_CALL(performance, CloseDown());
        EXPECT_CALL(performance, Release());
        EXPECT_CALL(loader, Release());
        EXPECT_CALL(mouse, Unacquire());
        EXPECT_CALL(mouse, Release());
        EXPECT_CALL(keyboard, Unacquire());
        EXPECT_CALL(keyboard, Release());
        EXPECT_CALL(input, Release());
        EXPECT_CALL(back, Release());
        EXPECT_CALL(primary, Release());
        EXPECT_CALL(draw, Release());
    }
    EXPECT_EQ(1, GameStop(nullptr));
}

// The sound failing in the middle of the start-up stops nothing after it: the music opens with
// no sound object, the pictures are made, the game runs, and the shut-down releases only what
// was made.
TEST_F(StartUpOrder, ASoundThatFailsToOpenLeavesTheRestOfTheStartUpAndShutDownInOrder)
{
    // A later ON_CALL takes precedence over the fixture's default, so only this test gets a
    // failing sound creation.
    ON_CALL(soundModule, Create(_, _, _)).WillByDefault(Return(DSERR_NODRIVER));
    // No sound object exists, so no call may reach the sound mock at all.
    EXPECT_CALL(sound, SetCooperativeLevel(_, _)).Times(0);
    EXPECT_CALL(sound, Release()).Times(0);
    {
        InSequence opening;
        EXPECT_CALL(draw, CreateSurface(IsPrimary(), _, _));
        EXPECT_CALL(mouse, Acquire());
        EXPECT_CALL(soundModule, Create(_, _, _));
        // Music still opens, with a null sound object in place of the one that failed.
        EXPECT_CALL(performance, Init(_, nullptr, mainWindow));
        EXPECT_CALL(draw, CreateSurface(Not(IsPrimary()), _, _)).Times(4);
    }
    EXPECT_EQ(1, GameStart(nullptr));
    EXPECT_EQ(0, TakeMessagesOf(WM_QUIT)) << "the game plays on without sound";
    {
        InSequence closing;
        // These expectations order only a subset of the releases; releases not listed may fall
        // between them unchecked.
        EXPECT_CALL(pictures[1], Release());
        EXPECT_CALL(performance, Release());
        EXPECT_CALL(mouse, Release());
        EXPECT_CALL(input, Release());
        EXPECT_CALL(draw, Release());
    }
    EXPECT_EQ(1, GameStop(nullptr));
}

} // namespace
