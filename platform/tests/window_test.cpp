// window_test.cpp -- the desktop's events become the messages a Windows program would get
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/video/video.h"
#include "platform/winuser.h"
#include "tests/support/test_window.h"

namespace {

class WindowEvents : public testing::Test {
protected:
    void SetUp() override
    {
        window = TestWindow();
        ASSERT_NE(nullptr, window);
        TakeMessages();
    }

    void PushWindowEvent(Uint8 what)
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        event.window.windowID = SDL_GetWindowID(SdlWindowOf(window));
        ASSERT_EQ(1, SDL_PushEvent(&event)) << SDL_GetError();
    }

    HWND window = nullptr;
};

TEST_F(WindowEvents, ClosingFromTheDesktopAndQuitRequestsBecomeCloseMessages)
{
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(std::vector<UINT>{WM_CLOSE}, TakeMessages());

    SDL_Event quit = {};
    quit.type = SDL_QUIT; // a quit SDL is asked for by other means than the window
    ASSERT_EQ(1, SDL_PushEvent(&quit));
    EXPECT_EQ(std::vector<UINT>{WM_CLOSE}, TakeMessages());
}

// An end asked for from outside (the program's end signals) reaches the game as the desktop's
// close does: one close message for each time it is asked, and none without.
class CountedEnds : public EndNotice {
public:
    bool TakeEnd() override
    {
        if (asked == 0)
            return false;
        asked--;
        return true;
    }
    int asked = 0;
};

TEST_F(WindowEvents, AnEndAskedForFromOutsideBecomesOneCloseMessage)
{
    CountedEnds ends;
    Host host;
    host.video.endNotice = &ends;
    InstallHost(host);
    EXPECT_EQ(std::vector<UINT>{}, TakeMessages()) << "not asked";
    ends.asked = 1;
    EXPECT_EQ(std::vector<UINT>{WM_CLOSE}, TakeMessages());
    EXPECT_EQ(std::vector<UINT>{}, TakeMessages()) << "taken once";
    InstallHost(Host());
    ends.asked = 1;
    EXPECT_EQ(std::vector<UINT>{}, TakeMessages()) << "no longer the host's";
}

TEST_F(WindowEvents, ExposureAsksForOnePaint)
{
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    EXPECT_EQ(std::vector<UINT>{WM_PAINT}, TakeMessages());
    EXPECT_TRUE(TakeMessages().empty()) << "painted: valid until exposed again";
}

TEST_F(WindowEvents, InputEventsDoNotPileUpInTheQueue)
{
    for (int i = 0; i < 1000; i++) {
        SDL_Event motion = {};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.xrel = 1;
        SDL_PushEvent(&motion);
    }
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(0, SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT));
}

TEST_F(WindowEvents, PostedMessagesComeBeforeTheQuitAndTheQuitBeforeAPaint)
{
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    PostQuitMessage(3);
    PostMessageA(window, WM_CREATE, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_CREATE, msg.message);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_QUIT, msg.message);
    EXPECT_EQ(3u, msg.wParam);
    EXPECT_EQ(std::vector<UINT>{WM_PAINT}, TakeMessages());
}

// A shown replay takes its input from the demo: only the real Escape key, heard by the window,
// can end it. A live game reads Escape itself, so there the window lets the key be.
TEST_F(WindowEvents, EscapeClosesTheWindowOnlyWhenTheHostAsks)
{
    SDL_Event escape = {};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    ASSERT_EQ(1, SDL_PushEvent(&escape));
    EXPECT_TRUE(TakeMessages().empty()) << "no host: the game hears Escape itself";

    Host host;
    host.video.escapeCloses = true;
    InstallHost(host);
    ASSERT_EQ(1, SDL_PushEvent(&escape));
    escape.key.repeat = 1; // a held key asks once
    ASSERT_EQ(1, SDL_PushEvent(&escape));
    EXPECT_EQ(std::vector<UINT>{WM_CLOSE}, TakeMessages());
    InstallHost(Host());
}

// F11 covers the desktop and comes back to the window where the player had put it, at its size.
TEST_F(WindowEvents, FullScreenGoesBackToTheWindowsPlaceAndSize)
{
    SDL_Window *sdl = SdlWindowOf(window);
    const Uint32 DESKTOP = SDL_WINDOW_FULLSCREEN_DESKTOP;
    bool startedCovering = IsFullScreen();
    // Made to cover the desktop, the window has had no place of its own: back from covering it,
    // it stands at the centre with its first size.
    if (!startedCovering) {
        ASSERT_TRUE(ToggleFullScreen());
    }
    ASSERT_TRUE(ToggleFullScreen());
    ASSERT_FALSE(IsFullScreen());
    SDL_DisplayMode desktop;
    ASSERT_EQ(0, SDL_GetDesktopDisplayMode(0, &desktop));
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    SDL_GetWindowSize(sdl, &width, &height);
    EXPECT_EQ((desktop.w - 1024) / 2, x);
    EXPECT_EQ((desktop.h - 768) / 2, y);
    EXPECT_EQ(1024, width);
    EXPECT_EQ(768, height);

    // Moved and resized, it comes back there.
    SDL_SetWindowPosition(sdl, 40, 30);
    SDL_SetWindowSize(sdl, 500, 400);

    ASSERT_TRUE(ToggleFullScreen());
    EXPECT_TRUE(IsFullScreen());
    EXPECT_EQ(DESKTOP, SDL_GetWindowFlags(sdl) & DESKTOP);
    ASSERT_TRUE(ToggleFullScreen());
    EXPECT_FALSE(IsFullScreen());
    SDL_GetWindowPosition(sdl, &x, &y);
    SDL_GetWindowSize(sdl, &width, &height);
    EXPECT_EQ(40, x);
    EXPECT_EQ(30, y);
    EXPECT_EQ(500, width);
    EXPECT_EQ(400, height);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE);

    if (startedCovering) {
        ASSERT_TRUE(ToggleFullScreen());
    } else {
        SDL_SetWindowSize(sdl, 1024, 768);
    }
}

TEST_F(WindowEvents, MessagesToAWindowThatIsNotOursAreRefused)
{
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x1234), WM_CLOSE, 0, 0));
    EXPECT_TRUE(TakeMessages().empty());
}

} // namespace
