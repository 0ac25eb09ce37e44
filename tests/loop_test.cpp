// loop_test.cpp -- the entry's message loop against stand-in game operations
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/window/window.h"
#include "platform/winuser.h"
#include "shell/entry.h"

// The loop is tested alone: these stand in for the game's operations at link time.
namespace {
// Each test compares this log with its expected list. The hooks let a test act at start and at
// each frame, and frames counts frames from 1.
std::vector<std::string> events;
void (*onStart)() = nullptr;
int (*onFrame)(int frame) = nullptr;
int frames = 0;

// Gives short names for the log and names other messages by number, so WM_USER_TEST + 2 logs as
// msg1026.
std::string Name(UINT message)
{
    switch (message) {
    case WM_PAINT: return "paint";
    case WM_DESTROY: return "destroy";
    case WM_QUIT: return "quit";
    case WM_CLOSE: return "close";
    default: return "msg" + std::to_string(message);
    }
}

// What the next pass of the loop would take, without taking it.
std::string Head()
{
    MSG msg;
    // PM_NOREMOVE leaves the message queued, so logging it does not change what the loop takes
    // next.
    return PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) ? Name(msg.message) : "empty";
}
} // namespace

// Logs the start, runs the test's hook and reports success, so the loop goes on to its passes.
int GameStart(void *)
{
    events.push_back("start");
    if (onStart)
        onStart();
    return 1;
}

int GameFrame(void *)
{
    frames++;
    // Logs what the queue offers when the frame runs, which shows what that pass of the loop left
    // behind.
    events.push_back("frame:" + Head());
    // The hook's result is ignored, and the frame always reports success.
    if (onFrame)
        onFrame(frames);
    return 1;
}

// Logged so the tests can see that stopping happens once, after the last pass.
int GameStop(void *)
{
    events.push_back("stop");
    return 1;
}

namespace {

class LoopTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char *why = "";
        // If opening fails, the reason is printed with the failure.
        ASSERT_TRUE(OpenWindowSystem(&why)) << why;
        events.clear();
        onStart = nullptr;
        onFrame = nullptr;
        frames = 0;
    }
    void TearDown() override
    {
        // WinMain keeps the window and the instance it was given; both go with the test.
        mainWindow = nullptr;
        appInstance = nullptr;
        CloseWindowSystem();
    }

    // WinMain's result is the quit code that the tests check.
    int Run() { return WinMain(reinterpret_cast<HINSTANCE>(this), nullptr, (LPSTR) "", 1); }
};

// This equals 1024, so posts of +1 to +3 log as msg1025 to msg1027.
const UINT WM_USER_TEST = 0x0400;

TEST_F(LoopTest, EmptyQueueRunsOneFrameAPassUntilTheQuit)
{
    // The paint is removed here, so the frames see an empty queue until frame 5's post.
    onStart = [] {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); // the first paint is not this test's business
        DispatchMessageA(&msg);
    };
    onFrame = [](int frame) {
        if (frame == 5)
            PostMessageA(mainWindow, WM_DESTROY, 0, 0);
        return 1;
    };
    EXPECT_EQ(0, Run());
    // Frame 5 posts the request; pass 6 dispatches it before its frame; pass 7 takes the quit
    // and draws no frame.
    std::vector<std::string> want = {"start", "frame:empty", "frame:empty", "frame:empty",
                                     "frame:empty", "frame:empty", "frame:quit", "stop"};
    EXPECT_EQ(want, events);
}

// Pass 1 dispatches msg1025, so its frame sees msg1026. Each pass moves the queue on by one
// message, and dispatching the destroy leaves the quit for the next frame to see.
TEST_F(LoopTest, EachPassDispatchesExactlyOneMessageThenDrawsAFrame)
{
    onStart = [] {
        for (UINT i = 1; i <= 3; i++)
            PostMessageA(mainWindow, WM_USER_TEST + i, 0, 0);
        PostMessageA(mainWindow, WM_DESTROY, 0, 0);
    };
    EXPECT_EQ(0, Run());
    std::vector<std::string> want = {"start", "frame:msg1026", "frame:msg1027", "frame:destroy",
                                     "frame:quit", "stop"};
    EXPECT_EQ(want, events);
}

// The quit posted at start is the first message taken, so no frame runs and 7 becomes the result.
TEST_F(LoopTest, QuitCodeBecomesTheResultAndStopRunsOnce)
{
    onStart = [] { PostQuitMessage(7); };
    EXPECT_EQ(7, Run());
    std::vector<std::string> want = {"start", "stop"};
    EXPECT_EQ(want, events) << "a quit taken on the first pass ends the loop before any frame";
}

// Start sees the first paint pending, and once it is dispatched no further paint follows. Frames 1
// to 3 therefore see an empty queue, and frame 4 sees the quit that follows frame 3's destroy.
TEST_F(LoopTest, PaintValidatesTheWindowSoNoFurtherPaintFollows)
{
    onStart = [] { events.push_back("head:" + Head()); };
    onFrame = [](int frame) {
        if (frame == 3)
            PostMessageA(mainWindow, WM_DESTROY, 0, 0);
        return 1;
    };
    EXPECT_EQ(0, Run());
    std::vector<std::string> want = {"start", "head:paint", "frame:empty", "frame:empty",
                                     "frame:empty", "frame:quit", "stop"};
    EXPECT_EQ(want, events);
}

// Dispatching the close leads, within one pass, through the window's destruction to the quit, so
// the first frame already sees the quit.
TEST_F(LoopTest, CloseRequestDestroysTheWindowAndEndsTheRun)
{
    onStart = [] {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        DispatchMessageA(&msg);
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(0, Run());
    std::vector<std::string> want = {"start", "frame:quit", "stop"};
    EXPECT_EQ(want, events);
}

TEST_F(LoopTest, FailedClassRegistrationReturnsZeroWithoutStarting)
{
    // Registering this class name first makes WinMain's own registration fail.
    WNDCLASSEXA taken = {};
    taken.cbSize = sizeof taken;
    taken.lpfnWndProc = DefWindowProcA;
    taken.lpszClassName = "WIN3DCLASS";
    ASSERT_NE(0, RegisterClassExA(&taken));
    EXPECT_EQ(0, Run());
    // GameStart never ran, and no window was made.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(nullptr, SdlWindowOf(mainWindow));
}

} // namespace
