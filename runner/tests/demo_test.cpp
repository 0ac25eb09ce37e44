// demo_test.cpp -- demo files: parsing and its errors, the virtual clock, replayed, recorded input
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <memory>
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
#include "tests/support/test_process.h"
#include "tests/support/test_window.h"

namespace {

bool KeyDown(const DemoFrame &frame, int code)
{
    return frame.keys[code / 8] & (1u << (code % 8));
}

// The demo reader on text: the text goes into a file called name in a folder of its own, and
// the folder is left out of what the reader says, so that messages read "name':line: ...".
bool ReadDemoText(const std::string &text, const std::string &name, Demo *demo,
                  std::string *error)
{
    char folder[] = "/tmp/zaf-demo-text-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        *error = "no folder for the demo";
        return false;
    }
    std::string path = std::string(folder) + "/" + name;
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    bool read = ReadDemo(path, demo, error);
    unlink(path.c_str());
    rmdir(folder);
    std::string prefix = "'" + std::string(folder) + "/";
    for (std::string *said : {error, &demo->warning})
        if (said->compare(0, prefix.size(), prefix) == 0)
            said->erase(0, prefix.size());
    return read;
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
    ASSERT_TRUE(ReadDemoText(text, "t.dem", &demo, &error)) << error;
    EXPECT_EQ(4294967295u, demo.startTick);
    ASSERT_EQ(3u, DemoLength(demo));
    DemoFrame first = DemoFrameAt(demo, 0);
    DemoFrame second = DemoFrameAt(demo, 1);
    EXPECT_EQ(1, first.x);
    EXPECT_EQ(-2, first.y);
    EXPECT_EQ(120, first.z);
    EXPECT_EQ(1, first.buttons);
    EXPECT_EQ(INT32_MIN, second.x);
    EXPECT_EQ(INT32_MAX, second.y);
    EXPECT_EQ(15, second.buttons);
    EXPECT_TRUE(KeyDown(second, 0x01));
    EXPECT_TRUE(KeyDown(second, 0x38));
    EXPECT_TRUE(KeyDown(second, 0xFF));
    EXPECT_FALSE(KeyDown(first, 0x01));
    EXPECT_EQ("-2147483648 2147483647 0 15 01 38 FF", FormatDemoFrame(second));
    EXPECT_EQ("0 0 0 0", FormatDemoFrame(DemoFrameAt(demo, 2))) << "keys stay with their frame";
    EXPECT_TRUE(demo.warning.empty()) << demo.warning;
}

struct BadDemo {
    const char *name;
    std::string text;
    std::string want;
};

void PrintTo(const BadDemo &bad, std::ostream *out)
{
    *out << bad.name << " (" << bad.text.size() << " bytes)";
}

class BadDemoTest : public testing::TestWithParam<BadDemo> {};

// The message names the file and the line, and shows at most a short, printable part of the
// text: neither a huge word nor an escape sequence reaches the terminal whole.
TEST_P(BadDemoTest, NamesTheFileAndTheLineInOneShortPrintableMessage)
{
    Demo demo;
    std::string error;
    EXPECT_FALSE(ReadDemoText(GetParam().text, "bad.dem", &demo, &error));
    EXPECT_NE(std::string::npos, error.find(GetParam().want)) << "got: " << error;
    EXPECT_LT(error.size(), 160u) << error;
    for (unsigned char c : error)
        EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "byte " << (int)c << " in " << error;
}

const std::string HEAD = "zaf-demo 1\nstart-tick 5\n";

std::string Repeated(const std::string &word, int times)
{
    std::string text;
    for (int i = 0; i < times; i++)
        text += word;
    return text;
}

INSTANTIATE_TEST_SUITE_P(Table, BadDemoTest, testing::Values(
    BadDemo{"Empty", "", "bad.dem':0: empty"},
    BadDemo{"NewerFormat", "zaf-demo 2\nstart-tick 1\n",
            "bad.dem':1: made by a newer zaf (format 2); this one reads format 1"},
    BadDemo{"MuchNewerFormat", "# c\nzaf-demo 31\n",
            "bad.dem':2: made by a newer zaf (format 31)"},
    BadDemo{"FormatZero", "zaf-demo 0\nstart-tick 1\n", "bad.dem':1: not a demo"},
    BadDemo{"FormatSigned", "zaf-demo +2\nstart-tick 1\n", "bad.dem':1: not a demo"},
    BadDemo{"FormatHuge", "zaf-demo 99999999999\n", "bad.dem':1: not a demo"},
    BadDemo{"FormatWithThirdWord", "zaf-demo 2 x\n", "bad.dem':1: not a demo"},
    BadDemo{"HeaderInCapitals", "ZAF-DEMO 1\n", "bad.dem':1: not a demo"},
    BadDemo{"NoStartTick", "zaf-demo 1\n", "no start-tick"},
    BadDemo{"NegativeStartTick", "zaf-demo 1\nstart-tick -1\n",
            "bad.dem':2: expected 'start-tick'"},
    BadDemo{"StartTickPast32Bits", "zaf-demo 1\nstart-tick 4294967296\n", "bad.dem':2:"},
    BadDemo{"StartTickTwoNumbers", "zaf-demo 1\nstart-tick 12 13\n", "bad.dem':2:"},
    BadDemo{"ThreeWordFrame", HEAD + "0 0 0\n", "bad.dem':3: a frame needs"},
    BadDemo{"MotionPast32Bits", HEAD + "# c\n\n2147483648 0 0 0\n",
            "bad.dem':5: motion '2147483648'"},
    BadDemo{"MotionNotWhole", HEAD + "0 1.5 0 0\n", "bad.dem':3: motion '1.5'"},
    BadDemo{"ButtonsPast15", HEAD + "0 0 0 16\n", "bad.dem':3: buttons '16'"},
    BadDemo{"KeyOneDigit", HEAD + "0 0 0 1 1\n", "bad.dem':3: key '1'"},
    BadDemo{"KeyNotHex", HEAD + "0 0 0 1 0x\n", "bad.dem':3: key '0x'"},
    BadDemo{"KeyZero", HEAD + "0 0 0 1 00\n", "bad.dem':3: key '00'"},
    BadDemo{"KeyThreeDigits", HEAD + "0 0 0 1 100\n", "bad.dem':3: key '100'"},
    BadDemo{"BadLineBeforeTheLast", HEAD + "0 0 0 1 00\n0 0 0 0\n", "bad.dem':3: key '00'"},
    BadDemo{"LineTooLong", HEAD + "0 0 0 0" + Repeated(" ", 2000) + "\n",
            "bad.dem':3: line too long"},
    BadDemo{"LastLineTooLong", HEAD + Repeated("a ", 100000), "bad.dem':3: line too long"},
    BadDemo{"MoreWordsThanKeys", HEAD + "0 0 0 0" + Repeated(" 01", 256) + "\n",
            "bad.dem':3: a frame has at most 255 keys"},
    BadDemo{"LongWordIsCut", HEAD + "0 " + Repeated("9", 900) + " 0 0\n",
            "bad.dem':3: motion '9999999999999999999999999999999999999999...'"},
    BadDemo{"EscapeSequenceIsShownEscaped", HEAD + "0 \x1b]2;owned\x07 0 0\n",
            "motion '\\x1B]2;owned\\x07'"},
    BadDemo{"CharacterAcrossTheCutIsLeftOut", HEAD + "0 123" + Repeated("デ", 20) + " 0 0\n",
            "bad.dem':3: motion '123" + Repeated("デ", 12) + "...'"}),
    [](const testing::TestParamInfo<BadDemo> &info) { return std::string(info.param.name); });

// A run killed while it wrote leaves its last line cut; that line goes with a warning naming it,
// while a last line that is whole, newline or not, stays.
TEST(DemoParse, ALastLineCutShortIsDroppedWithAWarningNamingIt)
{
    Demo demo;
    std::string error;
    ASSERT_TRUE(ReadDemoText(HEAD + "1 2 3 1 1E\n0 ", "cut.dem", &demo, &error)) << error;
    EXPECT_EQ(1u, DemoLength(demo));
    EXPECT_EQ("1 2 3 1 1E", FormatDemoFrame(DemoFrameAt(demo, 0)));
    EXPECT_EQ(0u, demo.warning.find("cut.dem':4: the last line is cut short")) << demo.warning;

    ASSERT_TRUE(ReadDemoText(HEAD + "1 2 3 1 1E\n4 5 6 0", "whole.dem", &demo, &error)) << error;
    EXPECT_EQ(2u, DemoLength(demo));
    EXPECT_EQ("", demo.warning);
}

// What ReadDemo is given that is no demo file, each refused at once without being read whole.
struct NotADemo {
    const char *name;
    const char *path; // under the test's folder, or absolute
    const char *want;
};

void PrintTo(const NotADemo &file, std::ostream *out)
{
    *out << file.name << " (" << file.path << ")";
}

class DemoFileKindTest : public testing::TestWithParam<NotADemo> {
protected:
    static void SetUpTestSuite()
    {
        char dir[] = "/tmp/zaf-demo-kinds-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(dir));
        folder = dir;
        ASSERT_EQ(0, mkdir((folder + "/folder.dem").c_str(), 0755));
        ASSERT_EQ(0, mkfifo((folder + "/fifo.dem").c_str(), 0644));
        // Sparse: no disk is used, and the reader must not read them through.
        ASSERT_EQ(0, truncate(Touch("/huge.dem").c_str(), 300L << 20));
        ASSERT_EQ(0, truncate(Touch("/one-line.dem").c_str(), 200L << 20));
    }
    static void TearDownTestSuite()
    {
        for (const char *name : {"/huge.dem", "/one-line.dem", "/fifo.dem"})
            unlink((folder + name).c_str());
        rmdir((folder + "/folder.dem").c_str());
        rmdir(folder.c_str());
    }
    static std::string Touch(const char *name)
    {
        std::ofstream(folder + name).flush();
        return folder + name;
    }
    static std::string folder;
};

std::string DemoFileKindTest::folder;

TEST_P(DemoFileKindTest, IsRefusedAtOnceSayingWhy)
{
    std::string path = std::string(GetParam().path).rfind("/dev/", 0) == 0
                           ? GetParam().path
                           : folder + GetParam().path;
    Demo demo;
    std::string error;
    EXPECT_FALSE(ReadDemo(path, &demo, &error));
    EXPECT_EQ("'" + path + "'" + GetParam().want, error);
    EXPECT_EQ(0u, DemoLength(demo));
}

INSTANTIATE_TEST_SUITE_P(Table, DemoFileKindTest, testing::Values(
    NotADemo{"Missing", "/missing.dem", ": cannot open: No such file or directory"},
    NotADemo{"Directory", "/folder.dem", ": is a directory"},
    NotADemo{"FifoWithNoWriter", "/fifo.dem", ": not a regular file"},
    NotADemo{"EndlessDevice", "/dev/zero", ": not a regular file"},
    NotADemo{"LargerThanADemoCanBe", "/huge.dem", ": too large for a demo"},
    NotADemo{"OneHugeLine", "/one-line.dem",
             ":1: line too long (a demo's lines are under 1024 bytes)"}),
    [](const testing::TestParamInfo<NotADemo> &info) { return std::string(info.param.name); });

TEST(DemoRead, AFileReadsWithItsCutLastLineDroppedAndNamed)
{
    char path[] = "/tmp/zaf-cut-XXXXXX";
    int file = mkstemp(path);
    ASSERT_GE(file, 0);
    std::string text = HEAD + "# comment\r\n1 2 3 1 1E\n\n-4 5 0 0 01 FF\n7 7 ";
    ASSERT_EQ((ssize_t)text.size(), write(file, text.data(), text.size()));
    close(file);
    Demo read;
    std::string error;
    ASSERT_TRUE(ReadDemo(path, &read, &error)) << error;
    unlink(path);
    ASSERT_EQ(2u, DemoLength(read));
    EXPECT_EQ("-4 5 0 0 01 FF", FormatDemoFrame(DemoFrameAt(read, 1)));
    EXPECT_EQ("'" + std::string(path) +
                  "':7: the last line is cut short (no newline at its end); it is dropped",
              read.warning);
    EXPECT_EQ("1 2 3 1 1E", FormatDemoFrame(DemoFrameAt(read, 0)));
}

// A long game's demo is read a piece at a time (64 KiB a read): a line is whole wherever it
// meets the end of a read, be it a frame cut in two, a line ending on the read's last byte, a
// CRLF split between its two bytes, or a comment.
TEST(DemoRead, ADemoLongerThanOneReadIsReadWholeWhereverItsLinesMeetTheReads)
{
    const size_t READ = 64 * 1024;
    std::string text = HEAD;
    std::vector<std::string> want;
    int n = 0;
    auto frame = [&](const std::string &line, const char *end) {
        want.push_back(line);
        text += line + end;
    };
    // Frames of differing lengths up to the byte before end, a comment or a blank line making up
    // the last bytes exactly.
    auto fillTo = [&](size_t end) {
        while (text.size() + 64 < end) {
            std::string line = std::to_string(n % 200 - 100) + " " + std::to_string(n * 7 % 50) +
                               " 0 " + std::to_string(n % 16);
            if (n % 5 == 0)
                line += " 1E";
            if (n % 11 == 0)
                line += " 2A 3B";
            frame(line, "\n");
            n++;
        }
        size_t left = end - text.size();
        if (left == 1)
            text += "\n";
        else if (left > 1)
            text += "#" + std::string(left - 2, '-') + "\n";
    };
    fillTo(READ - 6);
    frame("12345 -678 9 3 01 1E FF", "\n");
    const std::string ENDING = "-5 6 0 2 1E";
    fillTo(2 * READ - (ENDING.size() + 1));
    frame(ENDING, "\n");
    fillTo(3 * READ - (ENDING.size() + 1));
    frame(ENDING, "\r\n");
    fillTo(4 * READ - 10);
    text += "# a comment across the read\n";
    fillTo(5 * READ + 100);
    frame("7 7 7 7", "\n");
    ASSERT_EQ('\n', text[2 * READ - 1]) << "a line ends on the second read's last byte";
    ASSERT_EQ("\r\n", text.substr(3 * READ - 1, 2)) << "a CRLF across the third read's end";

    Demo demo;
    std::string error;
    ASSERT_TRUE(ReadDemoText(text, "long.dem", &demo, &error)) << error;
    EXPECT_TRUE(demo.warning.empty()) << demo.warning;
    ASSERT_EQ(want.size(), DemoLength(demo));
    for (size_t k = 0; k < want.size(); k++)
        ASSERT_EQ(want[k], FormatDemoFrame(DemoFrameAt(demo, k))) << "frame " << k;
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
        Finish(0);
        InstallHost(Host());
        run.reset();
        for (const char *name : {"/in.dem", "/out.dem", "/out.dem.part"}) {
            chmod((folder + name).c_str(), 0644);
            unlink((folder + name).c_str());
        }
        rmdir(folder.c_str());
    }

    // Writes text as the demo in.dem and returns its path.
    std::string WriteDemo(const std::string &text)
    {
        std::string path = folder + "/in.dem";
        std::ofstream(path) << text;
        return path;
    }

    std::string ReadOut(const char *name = "/out.dem")
    {
        std::ifstream in(folder + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A new run from the options, which the platform is then handed; false with the reason in
    // *error, and nothing handed over.
    bool PrepareOnly(const RunOptions &options, std::string *error)
    {
        InstallHost(Host());
        run.reset(new GameRun);
        return run->Prepare(options, error);
    }
    void Prepare(const RunOptions &options)
    {
        std::string error;
        ASSERT_TRUE(PrepareOnly(options, &error)) << error;
        InstallHost(run->host());
    }
    int Finish(int status) { return run ? run->Finish(status) : status; }
    const Host &host() const { return run->host(); }
    InputSource &source() const { return *run->host().input.source; }
    InputTap &tap() const { return *run->host().input.tap; }

    HWND window = nullptr;
    std::string folder;
    std::unique_ptr<GameRun> run;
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
    source().ReadKeyboard(keys);
    source().ReadMouse(&mouse);
    EXPECT_EQ(0x80, keys[0x01]);
    EXPECT_EQ(0, keys[0x38]);
    EXPECT_EQ(5, mouse.lX);
    EXPECT_EQ(-6, mouse.lY);
    EXPECT_EQ(0x80, mouse.rgbButtons[0]);
    EXPECT_EQ(0, mouse.rgbButtons[1]);
    source().ReadKeyboard(keys);
    source().ReadMouse(&mouse);
    EXPECT_EQ(0, keys[0x01]);
    EXPECT_EQ(120, mouse.lZ);
    EXPECT_EQ(0x80, mouse.rgbButtons[1]);
    EXPECT_EQ(0, TakeMessagesOf(WM_CLOSE));

    // Past the last frame: empty snapshots, and the first such read asks the window to close.
    std::memset(keys, 0xFF, sizeof keys);
    source().ReadKeyboard(keys);
    source().ReadMouse(&mouse);
    source().ReadKeyboard(keys);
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
        EXPECT_TRUE(host().video.escapeCloses);
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < FRAMES; i++) {
            DIMOUSESTATE mouse;
            ticks[headless].push_back(GetTickCount());
            source().ReadMouse(&mouse);
            EXPECT_EQ(i, mouse.lX);
        }
        auto took = std::chrono::steady_clock::now() - start;
        if (!headless) {
            EXPECT_GE(took, std::chrono::milliseconds(30 * (FRAMES - 1)));
        }
        Finish(0);
        InstallHost(Host());
    }
    EXPECT_EQ(ticks[0], ticks[1]);

    RunOptions live;
    Prepare(live);
    EXPECT_FALSE(host().video.escapeCloses);
}

TEST_F(DemoRunTest, RecordingWritesTheFirstTickAndEachFrameAsTheGameSawIt)
{
    RunOptions options;
    options.recordPath = folder + "/out.dem";
    Prepare(options);
    ASSERT_NE(nullptr, dynamic_cast<Recording *>(host().kernel.ticks));
    DWORD first = GetTickCount();
    GetTickCount();
    BYTE keys[256] = {};
    keys[0x38] = 0x80;
    keys[0x10] = 0x7F; // bit 7 clear: not down
    DIMOUSESTATE mouse = {3, -4, 0, {0x80, 0, 0, 0x80}};
    tap().KeyboardRead(keys);
    tap().MouseRead(&mouse);
    DIMOUSESTATE still = {};
    tap().MouseRead(&still); // a frame whose keyboard was not read records no key
    EXPECT_EQ(0, Finish(0));

    EXPECT_EQ("zaf-demo 1\nstart-tick " + std::to_string(first) + "\n3 -4 0 9 38\n0 0 0 0\n",
              ReadOut());
    Demo demo;
    std::string error;
    EXPECT_TRUE(ReadDemoText(ReadOut(), "out.dem", &demo, &error)) << error;
}

TEST_F(DemoRunTest, WithoutAMouseEachKeyboardReadStillMakesAFrame)
{
    RunOptions options;
    options.recordPath = folder + "/out.dem";
    Prepare(options);
    BYTE keys[256] = {};
    tap().KeyboardRead(keys);
    keys[0x01] = 0x80;
    tap().KeyboardRead(keys);
    EXPECT_EQ(0, Finish(0));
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
    source().ReadKeyboard(keys);
    tap().KeyboardRead(keys);
    source().ReadMouse(&mouse);
    tap().MouseRead(&mouse);
    EXPECT_EQ(0, Finish(0));
    EXPECT_EQ("zaf-demo 1\nstart-tick 900\n1 2 0 1 39\n", ReadOut());
}

// The frames the game makes after the demo ran out, before the window closes, are not the
// demo's: a recording of a replay holds the demo's frames and no more.
TEST_F(DemoRunTest, RecordingAReplayEndsWithTheDemosLastFrame)
{
    RunOptions options;
    options.replayPath = WriteDemo("zaf-demo 1\nstart-tick 900\n1 2 0 1 39\n");
    options.recordPath = folder + "/out.dem";
    Prepare(options);
    for (int frame = 0; frame < 3; frame++) {
        GetTickCount();
        BYTE keys[256];
        DIMOUSESTATE mouse;
        source().ReadKeyboard(keys);
        tap().KeyboardRead(keys);
        source().ReadMouse(&mouse);
        tap().MouseRead(&mouse);
    }
    EXPECT_EQ(0, Finish(0));
    EXPECT_EQ("zaf-demo 1\nstart-tick 900\n1 2 0 1 39\n", ReadOut());
}

TEST_F(DemoRunTest, ABadDemoIsRefusedBeforeTheRecordingIsStarted)
{
    RunOptions options;
    options.replayPath = WriteDemo("zaf-demo 1\nstart-tick 1\nnot a frame\n");
    options.recordPath = folder + "/out.dem";
    std::string error;
    EXPECT_FALSE(PrepareOnly(options, &error));
    EXPECT_NE(std::string::npos, error.find("/in.dem':3:")) << error;
    EXPECT_NE(0, access((folder + "/out.dem").c_str(), F_OK)) << "no recording was begun";
}

bool Exists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

// While the game runs the demo grows in out.dem.part, each frame's line on disk before the next
// frame; out.dem keeps what it held until the run ends and the finished demo replaces it.
TEST_F(DemoRunTest, EachFrameIsInThePartFileAtOnceAndTheDemoReplacesTheFileOnlyAtTheEnd)
{
    std::ofstream(folder + "/out.dem") << "an older demo\n";
    RunOptions options;
    options.recordPath = folder + "/out.dem";
    Prepare(options);
    DWORD first = GetTickCount();
    BYTE keys[256] = {};
    keys[0x1E] = 0x80;
    DIMOUSESTATE mouse = {1, 2, 0, {0x80, 0, 0, 0}};
    tap().KeyboardRead(keys);
    tap().MouseRead(&mouse);
    std::string start = "zaf-demo 1\nstart-tick " + std::to_string(first) + "\n";
    EXPECT_EQ(start + "1 2 0 1 1E\n", ReadOut("/out.dem.part"));
    EXPECT_EQ("an older demo\n", ReadOut());

    EXPECT_EQ(0, Finish(0));
    EXPECT_EQ(start + "1 2 0 1 1E\n", ReadOut());
    EXPECT_FALSE(Exists(folder + "/out.dem.part"));
}

// As cp over a file: the demo written keeps the permissions of the one it replaces.
TEST_F(DemoRunTest, TheDemoKeepsThePermissionsOfTheFileItReplaces)
{
    std::string path = folder + "/out.dem";
    std::ofstream(path) << "an older demo\n";
    ASSERT_EQ(0, chmod(path.c_str(), 0600));
    RunOptions options;
    options.recordPath = path;
    Prepare(options);
    GetTickCount();
    DIMOUSESTATE mouse = {};
    tap().MouseRead(&mouse);
    EXPECT_EQ(0, Finish(0));
    struct stat about = {};
    ASSERT_EQ(0, stat(path.c_str(), &about));
    EXPECT_EQ(0600u, about.st_mode & 0777);
    EXPECT_NE("an older demo\n", ReadOut());
}

// No display, or any end before the game's first frame: nothing recorded, nothing replaced.
TEST_F(DemoRunTest, ARunThatEndedBeforeItsFirstFrameLeavesTheFileAsItWasAndRemovesItsPartFile)
{
    std::ofstream(folder + "/out.dem") << "an older demo\n";
    for (bool tickRead : {false, true}) {
        RunOptions options;
        options.recordPath = folder + "/out.dem";
        Prepare(options);
        EXPECT_TRUE(Exists(folder + "/out.dem.part"));
        if (tickRead)
            GetTickCount();
        EXPECT_EQ(1, Finish(1));
        EXPECT_EQ("an older demo\n", ReadOut());
        EXPECT_FALSE(Exists(folder + "/out.dem.part")) << (tickRead ? "tick read" : "no tick");
    }
}

// A part file already there with frames in it is a killed run's demo: it is kept, the new run
// refused, and the message says what it holds.
TEST_F(DemoRunTest, APartFileLeftByAKilledRunIsNeverWrittenOver)
{
    std::ofstream(folder + "/out.dem.part") << "zaf-demo 1\nstart-tick 3\n0 0 0 0\n";
    RunOptions options;
    options.recordPath = folder + "/out.dem";
    std::string error;
    EXPECT_FALSE(PrepareOnly(options, &error));
    EXPECT_EQ("'" + folder + "/out.dem.part' is already there: a recording that did not finish "
              "left 1 frame in it, which replay with --replay '" + folder + "/out.dem.part'; "
              "move it away or remove it", error);
    EXPECT_EQ("zaf-demo 1\nstart-tick 3\n0 0 0 0\n", ReadOut("/out.dem.part"));

    // Nor is a file of that name that is no demo at all.
    std::ofstream(folder + "/out.dem.part") << "a letter\n";
    EXPECT_FALSE(PrepareOnly(options, &error));
    EXPECT_EQ(0u, error.find("'" + folder + "/out.dem.part' is already there and is not a demo "
                                            "left by a recording (")) << error;
    EXPECT_EQ("a letter\n", ReadOut("/out.dem.part"));
}

// One recorder a file: a second run recording to the file while the first runs is refused,
// before the first's first frame as after it, and leaves nothing of its own; the first's demo
// then goes in place whole, and once it has, the file may be recorded again.
TEST_F(DemoRunTest, ASecondRunRecordingTheSameFileIsRefusedWhileTheFirstRuns)
{
    RunOptions options;
    options.recordPath = folder + "/out.dem";
    Prepare(options);
    GetTickCount();
    for (bool firstFrame : {false, true}) {
        if (firstFrame) {
            DIMOUSESTATE mouse = {5, 6, 0, {}};
            tap().MouseRead(&mouse);
        }
        std::string before = ReadOut("/out.dem.part");
        GameRun second;
        std::string error;
        EXPECT_FALSE(second.Prepare(options, &error)) << (firstFrame ? "after" : "before");
        EXPECT_EQ("another run is recording to '" + folder + "/out.dem' (into '" + folder +
                      "/out.dem.part'); wait for it to end or record to another file",
                  error);
        EXPECT_EQ(0, second.Finish(0));
        EXPECT_EQ(before, ReadOut("/out.dem.part"));
        EXPECT_EQ((std::vector<std::string>{"out.dem.part"}), FolderNames(folder));
    }
    EXPECT_EQ(0, Finish(0));
    std::string text = ReadOut();
    EXPECT_EQ(0u, text.find("zaf-demo 1\nstart-tick ")) << text;
    EXPECT_NE(std::string::npos, text.find("\n5 6 0 0\n")) << text;

    GameRun third;
    std::string error;
    EXPECT_TRUE(third.Prepare(options, &error)) << error;
    EXPECT_EQ(0, third.Finish(0));
}

// A part file put in place of the run's own during the run (by hand, or by an older program
// that knew no lock) is not the run's to rename or remove: it stays as it is, and so does the
// file, whether or not the run had recorded a frame.
class ReplacedPartTest : public DemoRunTest, public testing::WithParamInterface<int> {};

TEST_P(ReplacedPartTest, IsLeftAsItIsAndTheFileAsItWas)
{
    std::ofstream(folder + "/out.dem") << "an older demo\n";
    RunOptions options;
    options.recordPath = folder + "/out.dem";
    Prepare(options);
    GetTickCount();
    for (int i = 0; i < GetParam(); i++) {
        DIMOUSESTATE mouse = {1, 1, 0, {}};
        tap().MouseRead(&mouse);
    }
    const std::string other = "zaf-demo 1\nstart-tick 9\n7 7 0 0\n";
    ASSERT_EQ(0, unlink((folder + "/out.dem.part").c_str()));
    std::ofstream(folder + "/out.dem.part") << other;
    testing::internal::CaptureStderr();
    int status = Finish(0);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ("an older demo\n", ReadOut());
    EXPECT_EQ(other, ReadOut("/out.dem.part"));
    if (GetParam() == 0) {
        EXPECT_EQ(0, status) << "nothing was recorded to lose";
        EXPECT_EQ("", said);
    } else {
        EXPECT_EQ(1, status);
        EXPECT_EQ("zaf: '" + folder + "/out.dem' is left as it was; the frames written are " +
                      "lost: '" + folder + "/out.dem.part' was replaced during the run by " +
                      "another file, which is left as it is\n",
                  said);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, ReplacedPartTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int> &info) {
                             return info.param == 0 ? std::string("BeforeTheFirstFrame")
                                                    : std::string("AfterFrames");
                         });

struct EmptyPart {
    const char *name;
    const char *text;
};

void PrintTo(const EmptyPart &part, std::ostream *out)
{
    *out << part.name;
}

class EmptyPartTest : public DemoRunTest, public testing::WithParamInterface<EmptyPart> {};

// What a run stopped during its start-up leaves holds no frame: it is worth nothing and does
// not stand in the way of the next recording.
TEST_P(EmptyPartTest, IsReplacedByTheNextRecording)
{
    std::ofstream(folder + "/out.dem.part") << GetParam().text;
    RunOptions options;
    options.recordPath = folder + "/out.dem";
    ASSERT_NO_FATAL_FAILURE(Prepare(options));
    GetTickCount();
    DIMOUSESTATE mouse = {7, 0, 0, {}};
    tap().MouseRead(&mouse);
    EXPECT_EQ(0, Finish(0));
    std::string text = ReadOut();
    EXPECT_EQ(0u, text.find("zaf-demo 1\nstart-tick ")) << text;
    EXPECT_NE(std::string::npos, text.find("\n7 0 0 0\n")) << text;
    EXPECT_FALSE(Exists(folder + "/out.dem.part"));
}

INSTANTIATE_TEST_SUITE_P(Table, EmptyPartTest, testing::Values(
    EmptyPart{"Empty", ""},
    EmptyPart{"HeaderCutShort", "zaf-de"},
    EmptyPart{"HeaderOnly", "zaf-demo 1\n"},
    EmptyPart{"HeaderAndStartTick", "zaf-demo 1\nstart-tick 12\n"},
    EmptyPart{"FrameCutShort", "zaf-demo 1\nstart-tick 12\n3 4"}),
    [](const testing::TestParamInfo<EmptyPart> &info) { return std::string(info.param.name); });

// As cp without -f: a file the user may not write is not replaced behind their back.
TEST_F(DemoRunTest, AReadOnlyFileIsRefusedWithTheReason)
{
    std::string path = folder + "/out.dem";
    std::ofstream(path) << "an older demo\n";
    ASSERT_EQ(0, chmod(path.c_str(), 0444));
    RunOptions options;
    options.recordPath = path;
    std::string error;
    EXPECT_FALSE(PrepareOnly(options, &error));
    // Root may write it, but is refused as well: nobody is meant to.
    EXPECT_EQ("'" + path + (geteuid() == 0 ? "': cannot replace: the file is read-only"
                                           : "': cannot replace: Permission denied"), error);
    EXPECT_FALSE(Exists(path + ".part"));
    EXPECT_EQ("an older demo\n", ReadOut());
}

// The folder removed during play takes the part file with it: the message must not send the
// user to a file that is not there.
TEST_F(DemoRunTest, AFolderRemovedDuringTheRunIsSaidAndNoMissingFileIsNamed)
{
    std::string inner = folder + "/gone";
    ASSERT_EQ(0, mkdir(inner.c_str(), 0755));
    RunOptions options;
    options.recordPath = inner + "/out.dem";
    Prepare(options);
    GetTickCount();
    DIMOUSESTATE mouse = {};
    tap().MouseRead(&mouse);
    ASSERT_EQ(0, unlink((inner + "/out.dem.part").c_str()));
    ASSERT_EQ(0, rmdir(inner.c_str()));
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, Finish(0));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("the frames written are lost: '" + inner +
                                           "/out.dem.part' was removed during the run"))
        << said;
    EXPECT_EQ(std::string::npos, said.find("are in")) << said;
}

// The file does not fill after the whole game: it is refused before the run begins.
TEST_F(DemoRunTest, RecordingToADeviceOrAFolderIsRefusedAtOnce)
{
    for (std::string path : {std::string("/dev/full"), folder}) {
        RunOptions options;
        options.recordPath = path;
        std::string error;
        EXPECT_FALSE(PrepareOnly(options, &error)) << path;
        EXPECT_EQ("'" + path + (path == folder ? "': is a directory" : "': not a regular file"),
                  error);
    }
    EXPECT_FALSE(Exists("/dev/full.part"));
}

// The file size limit stands in for a full disk: write fails at the frame it happens.
class DemoWriteFailureTest : public DemoRunTest {
protected:
    void SetUp() override
    {
        DemoRunTest::SetUp();
        getrlimit(RLIMIT_FSIZE, &limitBefore);
        signalBefore = signal(SIGXFSZ, SIG_IGN);
    }
    void TearDown() override
    {
        setrlimit(RLIMIT_FSIZE, &limitBefore);
        signal(SIGXFSZ, signalBefore);
        DemoRunTest::TearDown();
    }
    struct rlimit limitBefore = {};
    void (*signalBefore)(int) = nullptr;
};

TEST_F(DemoWriteFailureTest, AFailedWriteIsSaidAtOnceEndsTheRunWithStatusOneAndKeepsWhatWasWritten)
{
    std::ofstream(folder + "/out.dem") << "an older demo\n";
    RunOptions options;
    options.recordPath = folder + "/out.dem";
    Prepare(options);
    GetTickCount();
    // Every key down: a line long enough that the captured messages below fit under the limit.
    BYTE keys[256];
    std::memset(keys, 0x80, sizeof keys);
    DIMOUSESTATE mouse = {1, 2, 0, {}};
    tap().KeyboardRead(keys);
    tap().MouseRead(&mouse);
    std::string kept = ReadOut("/out.dem.part");
    ASSERT_GT(kept.size(), 700u);
    struct rlimit small = limitBefore;
    small.rlim_cur = kept.size();
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));

    testing::internal::CaptureStderr();
    tap().MouseRead(&mouse);
    tap().MouseRead(&mouse);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ("zaf: '" + folder + "/out.dem.part': cannot write: File too large\n", said);
    EXPECT_EQ(1, TakeMessagesOf(WM_CLOSE)) << "the run is asked to end";

    testing::internal::CaptureStderr();
    EXPECT_EQ(1, Finish(0));
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("out.dem' is left as it was")) << said;
    EXPECT_EQ("an older demo\n", ReadOut());
    EXPECT_EQ(kept, ReadOut("/out.dem.part"));
}

// Two spellings of one file, or the recording's own part file, are the same demo.
TEST_F(DemoRunTest, ReplayAndRecordOfOneFileAreRefusedHoweverSpelt)
{
    std::string demo = WriteDemo("zaf-demo 1\nstart-tick 1\n0 0 0 0\n");
    std::string base = folder.substr(folder.rfind('/') + 1);
    std::string part = folder + "/out.dem.part";
    std::ofstream(part) << "zaf-demo 1\nstart-tick 1\n0 0 0 0\n";
    for (std::vector<std::string> pair :
         {std::vector<std::string>{demo, folder + "/./in.dem"},
          std::vector<std::string>{demo, folder + "/../" + base + "/in.dem"},
          std::vector<std::string>{part, folder + "/out.dem"}}) {
        RunOptions options;
        options.replayPath = pair[0];
        options.recordPath = pair[1];
        std::string error;
        EXPECT_FALSE(PrepareOnly(options, &error)) << pair[1];
        EXPECT_NE(std::string::npos, error.find("name the same file")) << error;
    }
    EXPECT_EQ("zaf-demo 1\nstart-tick 1\n0 0 0 0\n", ReadOut("/out.dem.part"));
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
