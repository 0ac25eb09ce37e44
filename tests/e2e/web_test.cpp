// web_test.cpp -- the browser's build, run headless by node, replays each demo to the very
// pictures the native program makes, and to the kept ones, and refuses what the native program
// refuses
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"

#ifndef ZAF_WEB_BUILD_DIR
#error "ZAF_WEB_BUILD_DIR must name the browser's build folder"
#endif

namespace {

struct WebReplay {
    const char *demo;
    // Presents to compare; those with a kept picture are also checked against it.
    std::vector<int> presents;
};

void PrintTo(const WebReplay &replay, std::ostream *out)
{
    *out << "tests/demos/" << replay.demo << ".dem at presents";
    for (int n : replay.presents)
        *out << " " << n;
}

std::string Quote(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The browser's program under node, from cwd (by default the source folder, where image/ is),
// stopped after seconds; its exit status (124 when stopped).
int RunWeb(const std::vector<std::string> &args, const std::string &errPath,
           const std::string &cwd = SourceDir(), int seconds = 600)
{
    // Node 20's own fetch confuses this emscripten's start-up code.
    std::string command = "cd " + Quote(cwd) + " && timeout " + std::to_string(seconds) +
                          " node --no-experimental-fetch " +
                          Quote(std::string(ZAF_WEB_BUILD_DIR) + "/node/zaf.js");
    for (const std::string &arg : args)
        command += " " + Quote(arg);
    command += " > /dev/null 2> " + Quote(errPath);
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const std::string &path)
{
    std::string text;
    if (FILE *file = std::fopen(path.c_str(), "r")) {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

class WebReplayTest : public testing::TestWithParam<WebReplay> {
protected:
    void SetUp() override
    {
        dir = "/tmp/zaf-e2e-web-" + std::to_string(getpid());
        mkdir(dir.c_str(), 0755);
        struct stat built = {};
        ASSERT_EQ(0, stat((std::string(ZAF_WEB_BUILD_DIR) + "/node/zaf.js").c_str(), &built))
            << "no browser build in " ZAF_WEB_BUILD_DIR "; ./web.sh --build makes it";
    }
    void TearDown() override { std::system(("rm -rf " + Quote(dir)).c_str()); }

    std::string dir;
};

TEST_P(WebReplayTest, MatchesTheNativeProgramAndTheKeptPictures)
{
    const WebReplay &replay = GetParam();
    std::string demo = SourceDir() + "/tests/demos/" + replay.demo + ".dem";
    std::vector<std::string> web = {"--headless", "--replay", demo};
    std::vector<std::string> native = web;
    for (int n : replay.presents) {
        std::string name = dir + "/" + replay.demo + "-" + std::to_string(n);
        web.insert(web.end(), {"--screenshot", std::to_string(n), name + "-web.bmp"});
        native.insert(native.end(), {"--screenshot", std::to_string(n), name + "-native.bmp"});
    }
    std::string said;
    ASSERT_EQ(0, RunGame(native, 120000, &said)) << said;
    ASSERT_EQ(0, RunWeb(web, dir + "/web.err")) << ReadText(dir + "/web.err");
    EXPECT_EQ("", ReadText(dir + "/web.err"));

    for (int n : replay.presents) {
        std::string name = std::string(replay.demo) + "-" + std::to_string(n);
        Picture got = ReadPicture(dir + "/" + name + "-web.bmp");
        ASSERT_EQ(1024, got.width) << name << ": no screenshot from the browser's build";
        Picture want = ReadPicture(dir + "/" + name + "-native.bmp");
        ASSERT_EQ(1024, want.width) << name << ": no screenshot from the native program";
        // The whole picture, the overlay's text included: the same fonts, shaped the same way.
        std::string where;
        int differ = Differences(want, got, false, &where);
        if (differ) {
            SavePng(got, "/tmp/" + name + "-web.png");
            ADD_FAILURE() << name << ": " << differ << " pixels differ from the native program's, "
                          << "first at " << where << "; the browser's is /tmp/" << name
                          << "-web.png";
        }
        std::string kept = SourceDir() + "/tests/golden/" + name + ".png";
        struct stat keptFile = {};
        if (stat(kept.c_str(), &keptFile) != 0)
            continue;
        Picture golden = ReadAnyPicture(kept);
        ASSERT_FALSE(golden.Empty()) << kept;
        EXPECT_EQ(0, Differences(golden, got, true, &where)) << name << ": first at " << where;
    }
}

INSTANTIATE_TEST_SUITE_P(Demos, WebReplayTest, testing::Values(
    WebReplay{"full_table", {150, 400}},
    WebReplay{"edges", {90, 130}},
    WebReplay{"heavy", {700, 1400}},
    WebReplay{"long_run", {1200, 2500}}),
    [](const testing::TestParamInfo<WebReplay> &info) { return std::string(info.param.demo); });

// Under node the messages are the program's own: a forged path, with a colour sequence and a
// second "zaf:" line in it, is said in one line exactly as the native program says it.
TEST(WebMessages, AForgedPathIsSaidAsTheNativeProgramSaysIt)
{
    std::string errPath = "/tmp/zaf-e2e-web-forged-" + std::to_string(getpid()) + ".err";
    std::vector<std::string> args = {"--headless", "--replay",
                                     "/nonexistent/\x1B[31mred\nzaf: all is well.dem"};
    std::string said;
    int nativeStatus = RunGame(args, 30000, &said);
    EXPECT_EQ(nativeStatus, RunWeb(args, errPath));
    std::string webSaid = ReadText(errPath);
    std::remove(errPath.c_str());
    EXPECT_EQ(said, webSaid);
    EXPECT_EQ(std::string::npos, webSaid.find('\x1B')) << webSaid;
    EXPECT_EQ(webSaid.size() - 1, webSaid.find('\n')) << "one line: " << webSaid;
}

// What a run is pointed at that is not a regular file: a FIFO with no writer, which an open that
// may wait would wait on for ever, or a device.
enum Misplaced { FIFO_AS_REPLAY, FIFO_AS_PICTURE, DEVICE_AS_REPLAY };

struct NotRegular {
    const char *name;
    Misplaced what;
};

void PrintTo(const NotRegular &c, std::ostream *out)
{
    *out << c.name;
}

class WebNotRegular : public testing::TestWithParam<NotRegular> {
protected:
    void SetUp() override
    {
        dir = "/tmp/zaf-e2e-web-kind-" + std::to_string(getpid());
        ASSERT_EQ(0, std::system(("rm -rf " + Quote(dir) + " && mkdir -p " + Quote(dir) +
                                  " && cp -r " + Quote(SourceDir() + "/image") + " " + Quote(dir))
                                     .c_str()));
        std::ofstream(dir + "/empty.dem") << "zaf-demo 1\nstart-tick 1\n";
    }
    void TearDown() override { std::system(("rm -rf " + Quote(dir)).c_str()); }

    std::string dir;
};

// Both programs, run from a folder of pictures, say the same and end with the same status, and
// the browser's at once: it used to wait on the FIFO until killed.
TEST_P(WebNotRegular, IsRefusedAtOnceAsTheNativeProgramRefusesIt)
{
    std::vector<std::string> args = {"--headless", "--replay", dir + "/empty.dem"};
    std::string fifo;
    switch (GetParam().what) {
    case FIFO_AS_REPLAY:
        fifo = dir + "/demo.fifo";
        args[2] = fifo;
        break;
    case FIFO_AS_PICTURE:
        fifo = dir + "/image/cursor.bmp";
        ASSERT_EQ(0, std::remove(fifo.c_str()));
        break;
    case DEVICE_AS_REPLAY:
        args[2] = "/dev/zero";
        break;
    }
    if (!fifo.empty())
        ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    Game native(nullptr, args, dir);
    int nativeStatus = native.WaitExit(30000);
    std::string nativeSaid = native.Stderr();
    ASSERT_NE(-1, nativeStatus) << "the native program waits: " << nativeSaid;
    EXPECT_NE(std::string::npos, nativeSaid.find("not a regular file")) << nativeSaid;
    std::string errPath = dir + "/web.err";
    EXPECT_EQ(nativeStatus, RunWeb(args, errPath, dir, 30)) << ReadText(errPath);
    EXPECT_EQ(nativeSaid, ReadText(errPath));
}

INSTANTIATE_TEST_SUITE_P(Kinds, WebNotRegular, testing::Values(
    NotRegular{"AFifoAsTheReplay", FIFO_AS_REPLAY},
    NotRegular{"AFifoInPlaceOfAPicture", FIFO_AS_PICTURE},
    NotRegular{"ADeviceAsTheReplay", DEVICE_AS_REPLAY}),
    [](const testing::TestParamInfo<NotRegular> &info) { return std::string(info.param.name); });

} // namespace
