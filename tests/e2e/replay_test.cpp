// replay_test.cpp -- demos replayed headless match their kept pictures; a recorded game replays
// to the same pictures; the player's screenshot key, its notice, and the full-screen key
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <dirent.h>
#include <ostream>

#include "harness.h"

namespace {

std::string TempDir()
{
    std::string dir = "/tmp/zaf-e2e-replay-" + std::to_string(getpid());
    mkdir(dir.c_str(), 0755);
    return dir;
}

struct Golden {
    const char *demo;
    std::vector<int> presents;
};

void PrintTo(const Golden &golden, std::ostream *out)
{
    *out << "tests/demos/" << golden.demo << ".dem shot at presents";
    for (int n : golden.presents)
        *out << " " << n;
}

class GoldenReplay : public testing::TestWithParam<Golden> {};

// ZAF_UPDATE_GOLDEN=1 writes the pictures instead of checking them (look at them first).
TEST_P(GoldenReplay, MatchesTheKeptPictures)
{
    const Golden &golden = GetParam();
    std::string dir = TempDir();
    std::vector<std::string> args = {"--headless", "--replay",
                                     SourceDir() + "/tests/demos/" + golden.demo + ".dem"};
    for (int n : golden.presents) {
        args.push_back("--screenshot");
        args.push_back(std::to_string(n));
        args.push_back(dir + "/" + golden.demo + "-" + std::to_string(n) + ".bmp");
    }
    std::string said;
    ASSERT_EQ(0, RunGame(args, 60000, &said)) << said;
    EXPECT_EQ("", said);

    bool update = std::getenv("ZAF_UPDATE_GOLDEN") != nullptr;
    for (int n : golden.presents) {
        std::string name = std::string(golden.demo) + "-" + std::to_string(n);
        Picture got = ReadPicture(dir + "/" + name + ".bmp");
        ASSERT_EQ(1024, got.width) << name << ": no screenshot";
        std::string kept = SourceDir() + "/tests/golden/" + name + ".png";
        if (update) {
            SavePng(got, kept);
            continue;
        }
        Picture want = ReadAnyPicture(kept);
        ASSERT_FALSE(want.Empty()) << kept;
        std::string where;
        int differ = Differences(want, got, true, &where);
        if (differ) {
            SavePng(got, "/tmp/" + name + "-got.png");
            ADD_FAILURE() << name << ": " << differ << " pixels differ, first at " << where
                          << "; the replayed picture is /tmp/" << name << "-got.png";
        }
    }
    std::system(("rm -rf " + dir).c_str());
}

INSTANTIATE_TEST_SUITE_P(Demos, GoldenReplay, testing::Values(
    Golden{"full_table", {150, 400}},
    Golden{"edges", {90, 130}},
    Golden{"long_run", {1200, 2500}}),
    [](const testing::TestParamInfo<Golden> &info) { return std::string(info.param.demo); });

class LiveTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char *dataHome = std::getenv("XDG_DATA_HOME");
        hadDataHome = dataHome != nullptr;
        savedDataHome = dataHome ? dataHome : "";
        dir = TempDir();
        ASSERT_TRUE(server.Ready()) << "Xvfb did not start";
    }
    void TearDown() override
    {
        if (hadDataHome)
            setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::system(("rm -rf " + dir).c_str());
    }

    // Waits until the program shows anything at all.
    void WaitForPicture(Game &game)
    {
        for (int i = 0; i < 100 && game.Running(); i++) {
            SleepMs(100);
            Picture shot = Screenshot(server);
            int lit = 0;
            for (size_t p = 0; p < shot.rgb.size(); p += 3 * 97)
                lit += shot.rgb[p] | shot.rgb[p + 1] | shot.rgb[p + 2] ? 1 : 0;
            if (lit > 1000)
                return;
        }
        FAIL() << "nothing appeared; stderr: " << game.Stderr();
    }

    XServer server;
    // The test's own folder, removed after it; the data folder the program saw before it.
    std::string dir;
    bool hadDataHome = false;
    std::string savedDataHome;
};

TEST_F(LiveTest, RecordedGameReplaysToTheSamePictures)
{
    std::string demo = dir + "/played.dem";
    // Well inside the run even on a slow machine: the input below takes about 5 s.
    const std::vector<int> presents = {20, 50, 80};
    std::vector<std::string> live = {"--record", demo}, replay = {"--headless", "--replay", demo};
    for (int n : presents) {
        live.insert(live.end(), {"--screenshot", std::to_string(n),
                                 dir + "/live-" + std::to_string(n) + ".bmp"});
        replay.insert(replay.end(), {"--screenshot", std::to_string(n),
                                     dir + "/replay-" + std::to_string(n) + ".bmp"});
    }
    {
        Game game(&server, live);
        WaitForPicture(game);
        ASSERT_EQ(0,
                  RunCommand(server,
                             "xdotool mousemove_relative -- 60 40 && xdotool mousedown 1 && "
                             "sleep 1 && xdotool mousemove_relative -- -250 -150 && sleep 1.5 && "
                             "xdotool mouseup 1 && xdotool mousemove_relative -- 400 300 && "
                             "sleep 2 && xdotool keydown Escape && sleep 0.1 && "
                             "xdotool keyup Escape"));
        ASSERT_EQ(0, game.WaitExit(3000)) << game.Stderr();
    }
    std::string said;
    ASSERT_EQ(0, RunGame(replay, 30000, &said)) << said;
    for (int n : presents) {
        Picture a = ReadPicture(dir + "/live-" + std::to_string(n) + ".bmp");
        Picture b = ReadPicture(dir + "/replay-" + std::to_string(n) + ".bmp");
        ASSERT_EQ(1024, a.width) << "present " << n << " was not saved live";
        std::string where;
        EXPECT_EQ(0, Differences(a, b, false, &where)) << "present " << n << ", first at " << where;
    }
}

TEST_F(LiveTest, F12SavesAPngNamedByTheTimeIntoTheDataFolder)
{
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    Game game(&server, {});
    WaitForPicture(game);
    ASSERT_EQ(0, RunCommand(server, "xdotool key F12"));
    SleepMs(500);
    std::string folder = dir + "/zaf/screenshots";
    std::vector<std::string> saved;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *entry = readdir(d))
            if (entry->d_name[0] != '.')
                saved.push_back(entry->d_name);
        closedir(d);
    }
    ASSERT_EQ(1u, saved.size()) << "in " << folder << "; stderr: " << game.Stderr();
    // zaf-YYYYMMDD-HHMMSS-mmm.png: names sort in the order taken.
    const std::string &name = saved[0];
    EXPECT_EQ(27u, name.size()) << name;
    EXPECT_EQ(0u, name.find("zaf-")) << name;
    EXPECT_EQ(name.size() - 4, name.find(".png")) << name;
    EXPECT_EQ(std::string::npos, name.substr(4, 19).find_first_not_of("0123456789-")) << name;
    std::ifstream png(folder + "/" + name, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(0, std::memcmp(magic, "\x89PNG\r\n\x1a\n", 8)) << "a PNG inside";
    EXPECT_EQ(1024, ReadAnyPicture(folder + "/" + name).width);
    EXPECT_TRUE(game.Running()) << "the game ignores F12";
}

// Presses faster than frames, and saves slower than frames, lose nothing: every press is a
// picture of its own.
TEST_F(LiveTest, EveryF12PressIsSavedHoweverFastTheyCome)
{
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    Game game(&server, {});
    WaitForPicture(game);
    std::string keys = "xdotool key --delay 15";
    for (int i = 0; i < 20; i++)
        keys += " F12";
    ASSERT_EQ(0, RunCommand(server, keys));
    std::string folder = dir + "/zaf/screenshots";
    std::vector<std::string> saved;
    for (int waited = 0; waited < 10000 && saved.size() < 20; waited += 100) {
        SleepMs(100);
        saved.clear();
        if (DIR *d = opendir(folder.c_str())) {
            while (dirent *entry = readdir(d))
                if (entry->d_name[0] != '.')
                    saved.push_back(entry->d_name);
            closedir(d);
        }
    }
    EXPECT_EQ(20u, saved.size()) << "stderr: " << game.Stderr();
    EXPECT_TRUE(game.Running());
}

// Where the F12 notice is looked for: the screen, and whether the game covers it or plays in a
// window (placed in the middle: there is no window manager).
struct NoticeScreen {
    const char *name;
    const char *screen;
    int width;
    int height;
    bool windowed;
};

void PrintTo(const NoticeScreen &c, std::ostream *out)
{
    *out << c.name;
}

class F12NoticeTest : public LiveTest, public testing::WithParamInterface<NoticeScreen> {
protected:
    // The files F12 saved, sorted by name, as the time they were taken.
    std::vector<std::string> Saved()
    {
        std::vector<std::string> saved;
        if (DIR *d = opendir((dir + "/zaf/screenshots").c_str())) {
            while (dirent *entry = readdir(d))
                if (entry->d_name[0] != '.')
                    saved.push_back(dir + "/zaf/screenshots/" + entry->d_name);
            closedir(d);
        }
        std::sort(saved.begin(), saved.end());
        return saved;
    }
};

// The pixels of an area that differ between two pictures of the same size.
int DifferIn(const Picture &a, const Picture &b, int left, int top, int width, int height)
{
    int differ = 0;
    for (int y = top; y < top + height; y++)
        for (int x = left; x < left + width; x++)
            differ += std::memcmp(a.At(x, y), b.At(x, y), 3) != 0;
    return differ;
}

// The notice shows in the picture's lower left corner from just after the press, only there,
// for about two seconds, and then the picture is whole again; a picture saved while it shows
// does not hold it.
TEST_P(F12NoticeTest, ShowsOnTheScreenForAboutTwoSecondsAndNotInThePicturesSaved)
{
    const NoticeScreen &c = GetParam();
    XServer screen(c.screen);
    ASSERT_TRUE(screen.Ready());
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    std::vector<std::string> args;
    if (c.windowed)
        args.push_back("--window");
    Game game(&screen, args);
    // The picture on the screen: the window's own size, or the frame's shape filling the height.
    int width = c.windowed ? 1024 : c.height * 4 / 3, height = c.windowed ? 768 : c.height;
    int left = (c.width - width) / 2, top = (c.height - height) / 2;
    // Where the notice stands, and a part of the picture it must not touch (the sky above the
    // cursor); nothing moves in either while the button is up.
    const int lowLeft = left, lowTop = top + height * 5 / 6, lowWidth = width / 2;
    const int lowHeight = height - height * 5 / 6, skyHeight = height * 2 / 5;
    Picture before;
    for (int i = 0; i < 100 && game.Running(); i++) {
        SleepMs(100);
        before = Screenshot(screen);
        if (!before.Empty() && before.At(left + width / 2, top + height / 4)[2] > 0)
            break;
    }
    ASSERT_EQ(c.width, before.width) << game.Stderr();
    // Settled before the key: two pictures in a row the same in both parts, so that nothing
    // but the notice can tell the picture after the key from this one.
    bool settled = false;
    for (int i = 0; i < 50 && !settled; i++) {
        SleepMs(200);
        Picture again = Screenshot(screen);
        ASSERT_EQ(c.width, again.width) << game.Stderr();
        settled = DifferIn(before, again, lowLeft, lowTop, lowWidth, lowHeight) == 0 &&
                  DifferIn(before, again, left, top, width, skyHeight) == 0;
        before = again;
    }
    ASSERT_TRUE(settled) << "the picture keeps changing with the button up";

    // Pressed again until it is seen: on a loaded machine a screenshot can take about as long
    // as the notice lasts, and miss it.
    Picture during;
    int presses = 0;
    bool seen = false;
    while (presses < 5 && !seen) {
        ASSERT_EQ(0, RunCommand(screen, "xdotool key F12"));
        presses++;
        for (int i = 0; i < 3 && !seen; i++) {
            during = Screenshot(screen);
            seen = DifferIn(before, during, lowLeft, lowTop, lowWidth, lowHeight) > 300;
            if (!seen)
                SleepMs(100);
        }
    }
    ASSERT_TRUE(seen) << "no notice on the screen; stderr: " << game.Stderr();
    EXPECT_EQ(0, DifferIn(before, during, left, top, width, skyHeight));

    // Pressed again while the notice shows: the picture saved then has none either.
    auto pressed = std::chrono::steady_clock::now();
    ASSERT_EQ(0, RunCommand(screen, "xdotool key F12"));
    std::vector<std::string> saved;
    for (int i = 0; i < 50 && (saved = Saved()).size() < size_t(presses) + 1; i++)
        SleepMs(100);
    ASSERT_EQ(size_t(presses) + 1, saved.size()) << game.Stderr();
    Picture first = ReadAnyPicture(saved.front());
    Picture second = ReadAnyPicture(saved.back());
    ASSERT_EQ(1024, first.width);
    ASSERT_EQ(1024, second.width);
    // All but the middle, where the cursor turns between its two pictures.
    EXPECT_EQ(0, DifferIn(first, second, 0, 0, 1024, 360));
    EXPECT_EQ(0, DifferIn(first, second, 0, 420, 1024, 348));

    // Gone, two seconds or a little more after the last press.
    bool gone = false;
    while (!gone && std::chrono::steady_clock::now() - pressed < std::chrono::seconds(8)) {
        SleepMs(100);
        gone = DifferIn(before, Screenshot(screen), lowLeft, lowTop, lowWidth, lowHeight) == 0;
    }
    auto took = std::chrono::steady_clock::now() - pressed;
    EXPECT_TRUE(gone) << "the notice stays";
    EXPECT_GE(took, std::chrono::seconds(2)) << "the notice went early";
    EXPECT_TRUE(game.Running());
}

INSTANTIATE_TEST_SUITE_P(Screens, F12NoticeTest, testing::Values(
    NoticeScreen{"FullScreenAtTheGamesSize", "1024x768x24", 1024, 768, false},
    NoticeScreen{"FullScreenEnlarged", "1920x1080x24", 1920, 1080, false},
    NoticeScreen{"InAWindow", "1280x1024x24", 1280, 1024, true}),
    [](const testing::TestParamInfo<NoticeScreen> &info) { return std::string(info.param.name); });

// A shown replay plays at the game's pace, a frame every 30 ms, to the same pictures as a
// headless one; it holds nothing (the pointer goes where it is sent) and Escape ends it.
TEST_F(LiveTest, AShownReplayKeepsThePaceAndThePicturesAndEndsOnEscape)
{
    std::string dir = TempDir();
    std::string demo = SourceDir() + "/tests/demos/edges.dem";
    int frames = 0;
    {
        std::ifstream in(demo);
        for (std::string line; std::getline(in, line);)
            frames += !line.empty() && line[0] != '#';
        frames -= 2; // the header and the start tick
    }
    auto start = std::chrono::steady_clock::now();
    Game shown(&server, {"--replay", demo, "--screenshot", "90", dir + "/shown-90.png"});
    ASSERT_EQ(0, shown.WaitExit(60000)) << shown.Stderr();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(30 * (frames - 1)))
        << frames << " frames at 30 ms each";
    Picture want = ReadAnyPicture(SourceDir() + "/tests/golden/edges-90.png");
    Picture got = ReadAnyPicture(dir + "/shown-90.png");
    std::string where;
    EXPECT_EQ(0, Differences(want, got, true, &where)) << "first at " << where;

    Game escaped(&server, {"--replay", SourceDir() + "/tests/demos/long_run.dem"});
    WaitForPicture(escaped);
    ASSERT_EQ(0, RunCommand(server, "xdotool mousemove 3 5"));
    EXPECT_EQ(0, RunCommand(server, "xdotool getmouselocation | grep -q 'x:3 y:5 '"))
        << "the pointer is free";
    ASSERT_EQ(0, RunCommand(server, "xdotool keydown Escape && sleep 0.1 && xdotool keyup Escape"));
    EXPECT_EQ(0, escaped.WaitExit(1500)) << escaped.Stderr();
    std::system(("rm -rf " + dir).c_str());
}

std::string ReadText(const std::string &path)
{
    std::string text;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, got);
        std::fclose(f);
    }
    return text;
}

// How a recording run ends: killed outright, or by a signal the game hears.
struct RecordingEnd {
    const char *name;
    int signal;
};

void PrintTo(const RecordingEnd &end, std::ostream *out)
{
    *out << end.name << " (signal " << end.signal << ")";
}

class RecordingEndTest : public LiveTest, public testing::WithParamInterface<RecordingEnd> {};

// Killed outright, the run keeps in FILE.part every frame written before the kill, and that
// replays to the game it played; FILE keeps what it held. A hang-up or a quit ends the game
// through its loop instead, which finishes FILE.
TEST_P(RecordingEndTest, KeepsEveryFrameBeforeTheEndAndTheDemoReplaysToTheSamePicture)
{
    std::string dir = TempDir();
    std::string demo = dir + "/crash.dem";
    std::string part = demo + ".part";
    std::remove(part.c_str());
    FILE *older = std::fopen(demo.c_str(), "w");
    ASSERT_NE(nullptr, older);
    std::fputs("an older demo\n", older);
    std::fclose(older);
    {
        Game game(&server, {"--record", demo, "--screenshot", "30", dir + "/live.bmp"});
        WaitForPicture(game);
        ASSERT_EQ(0, RunCommand(server,
                                "xdotool mousemove_relative -- 60 40 && xdotool mousedown 1 && "
                                "sleep 1 && xdotool mousemove_relative -- -250 -150 && sleep 1 && "
                                "xdotool mouseup 1"));
        game.Signal(GetParam().signal);
        int status = game.WaitExit(5000);
        EXPECT_EQ(GetParam().signal == SIGKILL ? 128 + SIGKILL : 0, status) << game.Stderr();
    }
    std::string kept = GetParam().signal == SIGKILL ? part : demo;
    if (GetParam().signal == SIGKILL)
        EXPECT_EQ("an older demo\n", ReadText(demo)) << "the file is replaced only at a clean end";
    else
        EXPECT_NE(0, access(part.c_str(), F_OK)) << "the part file became the demo";
    std::string text = ReadText(kept);
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_GT(lines, 40) << "about 3 s of frames were written before the end";

    std::string said;
    ASSERT_EQ(0,
              RunGame({"--headless", "--replay", kept, "--screenshot", "30", dir + "/replay.bmp"},
                      30000, &said))
        << said;
    Picture live = ReadPicture(dir + "/live.bmp");
    Picture replayed = ReadPicture(dir + "/replay.bmp");
    ASSERT_EQ(1024, live.width);
    std::string where;
    EXPECT_EQ(0, Differences(live, replayed, false, &where)) << "first at " << where;
    std::system(("rm -rf " + dir).c_str());
}

INSTANTIATE_TEST_SUITE_P(Signals, RecordingEndTest, testing::Values(
    RecordingEnd{"KilledOutright", SIGKILL},
    RecordingEnd{"HungUp", SIGHUP},
    RecordingEnd{"QuitFromTheTerminal", SIGQUIT}),
    [](const testing::TestParamInfo<RecordingEnd> &info) { return std::string(info.param.name); });

// On a screen of another shape the picture keeps its own, between black bars; F11 gives a window.
TEST(FullScreen, FitsAWiderScreenAndF11SwitchesToAWindow)
{
    XServer server("1280x1024x24");
    ASSERT_TRUE(server.Ready());
    Game game(&server, {});
    Picture shot;
    for (int i = 0; i < 50 && game.Running(); i++) {
        SleepMs(100);
        shot = Screenshot(server);
        if (!shot.Empty() && shot.At(640, 500)[2] > 0)
            break;
    }
    ASSERT_EQ(1280, shot.width);
    // 1024x768 scaled by 1.25 is 1280x960: 32 black rows above and below.
    for (int x = 0; x < 1280; x += 7) {
        EXPECT_EQ(0, shot.At(x, 10)[0] | shot.At(x, 10)[1] | shot.At(x, 10)[2]) << "x " << x;
        EXPECT_EQ(0, shot.At(x, 1015)[0] | shot.At(x, 1015)[1] | shot.At(x, 1015)[2]) << "x " << x;
    }
    EXPECT_NE(0, shot.At(640, 100)[2]) << "the sky fills the middle";

    ASSERT_EQ(0, RunCommand(server, "xdotool key F11"));
    SleepMs(700);
    shot = Screenshot(server);
    EXPECT_EQ(0, shot.At(1200, 900)[0] | shot.At(1200, 900)[1] | shot.At(1200, 900)[2])
        << "outside the 1024x768 window";
    EXPECT_NE(0, shot.At(1000, 700)[2]) << "inside the window";
    EXPECT_TRUE(game.Running());
}

// A demo longer than one read of the demo reader (minutes of play) replays to its last frame:
// recording its replay gives every frame back.
TEST(LongDemo, ReplaysEveryFrameOfADemoLongerThanOneRead)
{
    std::string dir = TempDir();
    std::string demo = dir + "/long.dem";
    std::string text = LongDemoText(20000);
    ASSERT_GT(text.size(), 3u * 64 * 1024) << "three reads and some";
    std::ofstream(demo) << text;
    std::string said;
    ASSERT_EQ(0, RunGame({"--headless", "--replay", demo, "--record", dir + "/again.dem"}, 120000,
                         &said))
        << said;
    EXPECT_TRUE(text == ReadText(dir + "/again.dem")) << "the recorded replay differs";
    std::system(("rm -rf " + dir).c_str());
}

} // namespace
