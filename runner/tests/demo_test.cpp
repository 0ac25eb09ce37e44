// demo_test.cpp -- demo files: parsing and its errors, the virtual clock, replayed and recorded input
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "runner/demo_file.h"
#include "runner/record.h"
#include "runner/replay.h"
#include "runner/run.h"
#include "platform/host.h"
#include "platform/winbase.h"
#include "platform/winuser.h"
#include "tests/support/test_window.h"

namespace {

bool KeyDown(const DemoFrame &frame, int code)
{
    return frame.keys[code / 8] & (1u << (code % 8));
}

TEST(DemoParse, ReadsHeaderFramesKeysCommentsAndBlankLinesAnywhere)
{
    const char *text =
        "# a comment before the header\n"
        "zaf-demo 1\r\n"
        "\n"
        "start-tick 4294967295\n"
        "  # frames follow, after an indented comment\n"
        "1 -2 120 1\n"
        "   \n"
        "-2147483648 2147483647 0 15 01 38 ff\n"
        "0 0 0 0\n";
    Demo demo;
    std::string error;
    ASSERT_TRUE(ParseDemo(text, "t.dem", &demo, &error)) << error;
    EXPECT_EQ(4294967295u, demo.startTick);
    ASSERT_EQ(3u, demo.frames.size());
    EXPECT_EQ(1, demo.frames[0].x);
    EXPECT_EQ(-2, demo.frames[0].y);
    EXPECT_EQ(120, demo.frames[0].z);
    EXPECT_EQ(1, demo.frames[0].buttons);
    EXPECT_EQ(INT32_MIN, demo.frames[1].x);
    EXPECT_EQ(INT32_MAX, demo.frames[1].y);
    EXPECT_EQ(15, demo.frames[1].buttons);
    EXPECT_TRUE(KeyDown(demo.frames[1], 0x01));
    EXPECT_TRUE(KeyDown(demo.frames[1], 0x38));
    EXPECT_TRUE(KeyDown(demo.frames[1], 0xFF));
    EXPECT_FALSE(KeyDown(demo.frames[0], 0x01));
    EXPECT_EQ("-2147483648 2147483647 0 15 01 38 FF", FormatDemoFrame(demo.frames[1]));
}

struct BadDemo {
    const char *name;
    const char *text;
    const char *want;
};

// The demo's text with its line ends shown, then the part of the error the case looks for.
void PrintTo(const BadDemo &c, std::ostream *out)
{
    *out << testing::PrintToString(std::string(c.text)) << " refused with "
         << testing::PrintToString(std::string(c.want));
}

class BadDemoTest : public testing::TestWithParam<BadDemo> {};

TEST_P(BadDemoTest, NamesTheFileAndTheLine)
{
    Demo demo;
    std::string error;
    EXPECT_FALSE(ParseDemo(GetParam().text, "bad.dem", &demo, &error));
    EXPECT_NE(std::string::npos, error.find(GetParam().want)) << "got: " << error;
}

INSTANTIATE_TEST_SUITE_P(Table, BadDemoTest, testing::Values(
    BadDemo{"EmptyText", "", "bad.dem:0: empty"},
    BadDemo{"AnotherVersion", "zaf-demo 2\nstart-tick 1\n", "bad.dem:1: not a demo"},
    BadDemo{"HeaderInCapitals", "ZAF-DEMO 1\n", "bad.dem:1: not a demo"},
    BadDemo{"NoStartTick", "zaf-demo 1\n", "no start-tick"},
    BadDemo{"NegativeStartTick", "zaf-demo 1\nstart-tick -1\n", "bad.dem:2: expected 'start-tick'"},
    BadDemo{"StartTickPast32Bits", "zaf-demo 1\nstart-tick 4294967296\n", "bad.dem:2:"},
    BadDemo{"StartTickWithTwoNumbers", "zaf-demo 1\nstart-tick 12 13\n", "bad.dem:2:"},
    BadDemo{"FrameOfThreeFields", "zaf-demo 1\nstart-tick 5\n0 0 0\n", "bad.dem:3: a frame needs"},
    BadDemo{"MotionPast32BitsCountsCommentAndBlankLines",
            "zaf-demo 1\nstart-tick 5\n# c\n\n2147483648 0 0 0\n", "bad.dem:5: motion '2147483648'"},
    BadDemo{"FractionalMotion", "zaf-demo 1\nstart-tick 5\n0 1.5 0 0\n", "bad.dem:3: motion '1.5'"},
    BadDemo{"ButtonsPastFourBits", "zaf-demo 1\nstart-tick 5\n0 0 0 16\n", "bad.dem:3: buttons '16'"},
    BadDemo{"KeyOfOneDigit", "zaf-demo 1\nstart-tick 5\n0 0 0 1 1\n", "bad.dem:3: key '1'"},
    BadDemo{"KeyNotHexadecimal", "zaf-demo 1\nstart-tick 5\n0 0 0 1 0x\n", "bad.dem:3: key '0x'"},
    BadDemo{"KeyCodeZero", "zaf-demo 1\nstart-tick 5\n0 0 0 1 00\n", "bad.dem:3: key '00'"},
    BadDemo{"KeyOfThreeDigits", "zaf-demo 1\nstart-tick 5\n0 0 0 1 100\n", "bad.dem:3: key '100'"}),
    [](const testing::TestParamInfo<BadDemo> &info) { return std::string(info.param.name); });

TEST(DemoParse, MissingFileIsAnError)
{
    Demo demo;
    std::string error;
    EXPECT_FALSE(ReadDemo("/nonexistent/zaf.dem", &demo, &error));
    EXPECT_NE(std::string::npos, error.find("/nonexistent/zaf.dem: cannot open")) << error;
}

// Replay and record need the window: the end of a replay is a close request to it. Each test
// fills the host table the way the program does, from options, and installs it.
class DemoRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = TestWindow();
        ASSERT_NE(nullptr, window);
        TakeMessages(); // what an earlier test left in the queue
        char dir[] = "/tmp/zaf-demo-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(dir));
        folder = dir;
    }
    void TearDown() override
    {
        FinishRun(0);
        InstallHost(nullptr);
        for (const char *name : {"/in.dem", "/out.dem"})
            unlink((folder + name).c_str());
        rmdir(folder.c_str());
    }

    // Writes text as the demo in.dem and returns its path.
    std::string WriteDemo(const std::string &text)
    {
        std::string path = folder + "/in.dem";
        std::ofstream(path) << text;
        return path;
    }

    std::string ReadOut()
    {
        std::ifstream in(folder + "/out.dem");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void Prepare(const RunOptions &options)
    {
        std::string error;
        ASSERT_TRUE(PrepareRun(options, &host, &error)) << error;
        InstallHost(&host);
    }

    HWND window = nullptr;
    std::string folder;
    HostTable host;
};

TEST_F(DemoRunTest, ReplayGivesTheClockAndTheFramesThenZerosAndOneCloseRequest)
{
    RunOptions options;
    options.replayPath = WriteDemo("zaf-demo 1\nstart-tick 4294967294\n5 -6 0 1 01\n0 0 120 2\n");
    Prepare(options);
    EXPECT_EQ(4294967294u, GetTickCount());
    EXPECT_EQ(4294967295u, GetTickCount());
    EXPECT_EQ(0u, GetTickCount()) << "the virtual clock wraps like the real one";

    BYTE keys[256];
    DIMOUSESTATE mouse;
    host.readKeyboard(keys);
    host.readMouse(&mouse);
    EXPECT_EQ(0x80, keys[0x01]);
    EXPECT_EQ(0, keys[0x38]);
    EXPECT_EQ(5, mouse.lX);
    EXPECT_EQ(-6, mouse.lY);
    EXPECT_EQ(0x80, mouse.rgbButtons[0]);
    EXPECT_EQ(0, mouse.rgbButtons[1]);
    host.readKeyboard(keys);
    host.readMouse(&mouse);
    EXPECT_EQ(0, keys[0x01]);
    EXPECT_EQ(120, mouse.lZ);
    EXPECT_EQ(0x80, mouse.rgbButtons[1]);
    EXPECT_EQ(0, TakeMessagesOf(WM_CLOSE));

    // Past the last frame: empty snapshots, and the first such read asks the window to close.
    std::memset(keys, 0xFF, sizeof keys);
    host.readKeyboard(keys);
    host.readMouse(&mouse);
    host.readKeyboard(keys);
    for (BYTE k : keys)
        EXPECT_EQ(0, k);
    EXPECT_EQ(0, mouse.lX);
    EXPECT_EQ(0, mouse.rgbButtons[0]);
    EXPECT_EQ(1, TakeMessagesOf(WM_CLOSE));
}

// A shown replay is a film: a frame's input every 30 ms of real time, while the game's clock
// stays the demo's own, tick for tick. A headless one only differs in not waiting, and a live
// game hears Escape itself, so only a replay has the window close on it.
TEST_F(DemoRunTest, AShownReplayGivesAFrameEvery30MsOnTheSameVirtualClock)
{
    const int FRAMES = 8;
    std::string text = "zaf-demo 1\nstart-tick 77\n";
    for (int i = 0; i < FRAMES; i++)
        text += std::to_string(i) + " 0 0 0\n";
    std::vector<DWORD> ticks[2];
    for (bool headless : {true, false}) {
        RunOptions options;
        options.replayPath = WriteDemo(text);
        options.headless = headless;
        Prepare(options);
        EXPECT_TRUE(host.escapeCloses);
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < FRAMES; i++) {
            DIMOUSESTATE mouse;
            ticks[headless].push_back(GetTickCount());
            host.readMouse(&mouse);
            EXPECT_EQ(i, mouse.lX);
        }
        auto took = std::chrono::steady_clock::now() - start;
        if (!headless) {
            EXPECT_GE(took, std::chrono::milliseconds(30 * (FRAMES - 1)));
        }
        FinishRun(0);
        InstallHost(nullptr);
    }
    EXPECT_EQ(ticks[0], ticks[1]);

    RunOptions live;
    Prepare(live);
    EXPECT_FALSE(host.escapeCloses);
}

TEST_F(DemoRunTest, RecordingWritesTheFirstTickAndEachFrameAsTheGameSawIt)
{
    RunOptions options;
    options.recordPath = folder + "/out.dem";
    Prepare(options);
    ASSERT_EQ(RecordTick, host.readTicks);
    DWORD first = GetTickCount();
    GetTickCount();
    BYTE keys[256] = {};
    keys[0x38] = 0x80;
    keys[0x10] = 0x7F; // bit 7 clear: not down
    DIMOUSESTATE mouse = {3, -4, 0, {0x80, 0, 0, 0x80}};
    host.tapKeyboard(keys);
    host.tapMouse(&mouse);
    DIMOUSESTATE still = {};
    host.tapMouse(&still); // a frame whose keyboard was not read records no key
    EXPECT_EQ(0, FinishRun(0));

    EXPECT_EQ("zaf-demo 1\nstart-tick " + std::to_string(first) + "\n3 -4 0 9 38\n0 0 0 0\n",
              ReadOut());
    Demo demo;
    std::string error;
    EXPECT_TRUE(ParseDemo(ReadOut(), "out.dem", &demo, &error)) << error;
}

TEST_F(DemoRunTest, WithoutAMouseEachKeyboardReadStillMakesAFrame)
{
    RunOptions options;
    options.recordPath = folder + "/out.dem";
    Prepare(options);
    BYTE keys[256] = {};
    host.tapKeyboard(keys);
    keys[0x01] = 0x80;
    host.tapKeyboard(keys);
    EXPECT_EQ(0, FinishRun(0));
    std::string text = ReadOut();
    EXPECT_EQ(0u, text.find("zaf-demo 1\nstart-tick ")) << text;
    EXPECT_NE(std::string::npos, text.find("\n0 0 0 0\n0 0 0 0 01\n")) << text;
}

// Recording a replay keeps the demo's clock beneath the recording's: the new demo starts at the
// old one's tick and carries its frames, so it replays the same game.
TEST_F(DemoRunTest, RecordingAReplayWritesTheDemosOwnStartTickAndFrames)
{
    RunOptions options;
    options.replayPath = WriteDemo("zaf-demo 1\nstart-tick 900\n1 2 0 1 39\n");
    options.recordPath = folder + "/out.dem";
    Prepare(options);
    EXPECT_EQ(900u, GetTickCount());
    EXPECT_EQ(901u, GetTickCount());
    BYTE keys[256];
    DIMOUSESTATE mouse;
    // The game reads through the platform, which hands each snapshot to the recording's taps.
    host.readKeyboard(keys);
    host.tapKeyboard(keys);
    host.readMouse(&mouse);
    host.tapMouse(&mouse);
    EXPECT_EQ(0, FinishRun(0));
    EXPECT_EQ("zaf-demo 1\nstart-tick 900\n1 2 0 1 39\n", ReadOut());
}

TEST_F(DemoRunTest, ABadDemoIsRefusedBeforeTheRecordingIsStarted)
{
    RunOptions options;
    options.replayPath = WriteDemo("zaf-demo 1\nstart-tick 1\nnot a frame\n");
    options.recordPath = folder + "/out.dem";
    std::string error;
    EXPECT_FALSE(PrepareRun(options, &host, &error));
    EXPECT_NE(std::string::npos, error.find("in.dem:3:")) << error;
    EXPECT_NE(0, access((folder + "/out.dem").c_str(), F_OK)) << "no recording was begun";
}

TEST(DemoFrame, SnapshotsRoundTripThroughAFrame)
{
    BYTE keys[256] = {};
    keys[0x01] = 0x80;
    keys[0xFF] = 0x80;
    keys[0x38] = 0x81; // only bit 7 counts
    DIMOUSESTATE mouse = {INT32_MIN, INT32_MAX, -120, {0x80, 0, 0x80, 0x80}};
    DemoFrame frame = SnapshotsToFrame(keys, &mouse);
    EXPECT_EQ(13, frame.buttons);
    BYTE keysBack[256];
    DIMOUSESTATE mouseBack;
    FrameToSnapshots(frame, keysBack, &mouseBack);
    keys[0x38] = 0x80;
    EXPECT_EQ(0, std::memcmp(keys, keysBack, 256));
    EXPECT_EQ(0, std::memcmp(&mouse, &mouseBack, sizeof mouse));
    EXPECT_EQ("-2147483648 2147483647 -120 13 01 38 FF", FormatDemoFrame(frame));
}

} // namespace
