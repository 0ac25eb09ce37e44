// settings_test.cpp -- the settings file: where it lives, what it keeps, what is refused, how it
// is replaced, and how the options and the window's last state meet it in a run
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "runner/options.h"
#include "runner/run.h"
#include "runner/settings.h"

namespace {

std::string ReadText(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool SameSettings(const Settings &a, const Settings &b)
{
    return a.windowed == b.windowed && a.width == b.width && a.height == b.height &&
           a.placed == b.placed && (!a.placed || (a.x == b.x && a.y == b.y)) &&
           a.integer == b.integer;
}

// A folder of the test's own as the config home; the environment is given back afterwards.
class SettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/zaf-settings-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(name));
        root = name;
        for (Saved &variable : saved) {
            const char *value = getenv(variable.name);
            variable.had = value != nullptr;
            variable.value = value ? value : "";
        }
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        path = root + "/config/zaf/zaf.conf";
        umaskBefore = umask(022);
    }
    void TearDown() override
    {
        umask(umaskBefore);
        for (const Saved &variable : saved) {
            if (variable.had)
                setenv(variable.name, variable.value.c_str(), 1);
            else
                unsetenv(variable.name);
        }
        std::system(("rm -rf " + root).c_str());
    }

    // Writes text as the settings file, making its folder.
    void Put(const std::string &text)
    {
        mkdir((root + "/config").c_str(), 0700);
        mkdir((root + "/config/zaf").c_str(), 0755);
        std::ofstream(path, std::ios::binary) << text;
    }

    // The names in the settings folder, one a line.
    std::string Listing()
    {
        std::string names;
        FILE *list = popen(("ls -A " + root + "/config/zaf").c_str(), "r");
        char line[256];
        while (list && fgets(line, sizeof line, list))
            names += line;
        if (list)
            pclose(list);
        return names;
    }

    struct Saved {
        const char *name;
        bool had;
        std::string value;
    };
    Saved saved[2] = {{"XDG_CONFIG_HOME", false, ""}, {"HOME", false, ""}};
    mode_t umaskBefore = 0;
    std::string root, path;
};

TEST_F(SettingsTest, LivesUnderTheXdgConfigHomeOrElseHomeDotConfig)
{
    EXPECT_EQ(root + "/config/zaf/zaf.conf", SettingsPath());
    setenv("HOME", "/home/player", 1);
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ("/home/player/.config/zaf/zaf.conf", SettingsPath()) << "a relative one is ignored";
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ("/home/player/.config/zaf/zaf.conf", SettingsPath());
    unsetenv("HOME");
    EXPECT_EQ("", SettingsPath());
}

TEST_F(SettingsTest, WhatIsWrittenReadsBackTheSameAndLeavesNoOtherFile)
{
    Settings placed;
    placed.windowed = true;
    placed.width = 800;
    placed.height = 600;
    placed.placed = true;
    placed.x = -20;
    placed.y = 35;
    placed.integer = true;
    Settings unplaced;
    unplaced.width = 1600;
    unplaced.height = 1200;
    for (const Settings &wrote : {placed, unplaced}) {
        std::string why;
        ASSERT_TRUE(WriteSettings(path, wrote, &why)) << why;
        Settings got;
        ASSERT_EQ(SETTINGS_READ, ReadSettings(path, &got, &why)) << why;
        EXPECT_TRUE(SameSettings(wrote, got)) << ReadText(path);
        EXPECT_EQ("zaf.conf\n", Listing());
    }
    struct stat about = {};
    ASSERT_EQ(0, stat((root + "/config").c_str(), &about));
    EXPECT_EQ(0700u, about.st_mode & 0777) << "a config home made here is its user's alone";
}

TEST_F(SettingsTest, NoFileGivesTheDefaultsWithoutAWord)
{
    Settings got;
    got.windowed = true;
    std::string why;
    EXPECT_EQ(SETTINGS_ABSENT, ReadSettings(path, &got, &why));
    EXPECT_TRUE(SameSettings(Settings(), got));
    EXPECT_EQ("", why);
}

TEST_F(SettingsTest, WhatALaterProgramMayAddIsLeftAlone)
{
    Put("; by hand\n[window]\nmode = window\nwidth=640\nheight = 480\nmaximised = yes\n"
        "[sound]\nvolume = 3\n");
    Settings got;
    std::string why;
    ASSERT_EQ(SETTINGS_READ, ReadSettings(path, &got, &why)) << why;
    EXPECT_TRUE(got.windowed);
    EXPECT_EQ(640, got.width);
    EXPECT_EQ(480, got.height);
    EXPECT_FALSE(got.placed);
}

// A link to a file kept elsewhere stays a link, and the file it names gets the settings.
TEST_F(SettingsTest, ALinkStaysALink)
{
    Put("");
    unlink(path.c_str());
    std::string real = root + "/kept.conf";
    ASSERT_EQ(0, symlink(real.c_str(), path.c_str()));
    std::string why;
    Settings wrote;
    wrote.windowed = true;
    ASSERT_TRUE(WriteSettings(path, wrote, &why)) << why;
    struct stat about = {};
    ASSERT_EQ(0, lstat(path.c_str(), &about));
    EXPECT_TRUE(S_ISLNK(about.st_mode));
    EXPECT_NE(std::string::npos, ReadText(real).find("mode = window"));
}

// A new file is readable by all, less what the umask takes; one made private stays private.
TEST_F(SettingsTest, ANewFileIsReadableByAllAndAPrivateOneStaysPrivate)
{
    umask(002);
    std::string why;
    bool wrote = WriteSettings(path, Settings(), &why);
    struct stat about = {};
    stat(path.c_str(), &about);
    EXPECT_TRUE(wrote) << why;
    EXPECT_EQ(0644u, about.st_mode & 0777);
    chmod(path.c_str(), 0600);
    wrote = WriteSettings(path, Settings(), &why);
    stat(path.c_str(), &about);
    EXPECT_TRUE(wrote) << why;
    EXPECT_EQ(0600u, about.st_mode & 0777);
}

// A write that cannot finish says why and leaves neither a half file nor a stray one.
TEST_F(SettingsTest, AFailedWriteSaysWhyAndLeavesNothingBehind)
{
    Put("");
    unlink(path.c_str());
    ASSERT_EQ(0, mkdir(path.c_str(), 0755)); // the name taken by a folder: rename must fail
    std::string why;
    EXPECT_FALSE(WriteSettings(path, Settings(), &why));
    EXPECT_NE(std::string::npos, why.find("cannot write '" + path + "': ")) << why;
    EXPECT_EQ("zaf.conf\n", Listing());

    std::ofstream(root + "/plain") << "a file, not a folder";
    std::string under = root + "/plain/zaf/zaf.conf";
    EXPECT_FALSE(WriteSettings(under, Settings(), &why));
    EXPECT_NE(std::string::npos, why.find("cannot make '" + root + "/plain/zaf': ")) << why;
}

struct DamagedCase {
    const char *name;
    std::string text;
    const char *wantInWhy;
};

void PrintTo(const DamagedCase &c, std::ostream *out)
{
    *out << c.name;
}

class DamagedSettings : public SettingsTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSettings, GiveTheDefaultsAndOneReason)
{
    Put(GetParam().text);
    Settings got;
    got.windowed = true;
    std::string why;
    EXPECT_EQ(SETTINGS_DAMAGED, ReadSettings(path, &got, &why));
    EXPECT_TRUE(SameSettings(Settings(), got));
    EXPECT_EQ(0u, why.find("'" + path + "'")) << why;
    EXPECT_NE(std::string::npos, why.find(GetParam().wantInWhy)) << why;
    EXPECT_EQ(std::string::npos, why.find('\n')) << why;
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedSettings, testing::Values(
    DamagedCase{"ModeMisspelt", "[window]\nmode = fullscren\n",
                ":2: 'mode' in [window] must be 'window' or 'fullscreen'"},
    DamagedCase{"WidthTooSmall", "[window]\nwidth = 20\n",
                ":2: 'width' in [window] must be a whole"},
    DamagedCase{"HeightPastAnyDisplay", "[window]\nheight = 99999999999999\n", ":2: 'height'"},
    DamagedCase{"WidthNotWhole", "[window]\nwidth = 800.5\n", ":2: 'width'"},
    DamagedCase{"PlaceNotANumber", "[window]\nx = left\ny = 4\n", ":2: 'x'"},
    DamagedCase{"PlaceWithoutY", "[window]\nx = 10\n", "needs both x and y"},
    DamagedCase{"ScalingUnknown", "[picture]\nscaling = smooth\n", "'sharp' or 'integer'"},
    DamagedCase{"LineWithoutEquals", "[window]\nmode = window\nthis is not a setting\n",
                ":3: not a setting line"},
    DamagedCase{"SectionNotClosed", "[window\nmode = window\n", ":1:"},
    DamagedCase{"NulByte", std::string("[window]\nmode = window\0x", 24), "not text"},
    DamagedCase{"LargerThanASettingsFile", std::string(70 * 1024, '#'), "larger than 64 KiB"}),
    [](const testing::TestParamInfo<DamagedCase> &info) { return std::string(info.param.name); });

// What is not a file is refused at once: a FIFO would block a reader, a folder has no text.
TEST_F(SettingsTest, AFifoOrAFolderIsRefusedWithoutWaiting)
{
    Put("");
    unlink(path.c_str());
    ASSERT_EQ(0, mkfifo(path.c_str(), 0644));
    Settings got;
    std::string why;
    EXPECT_EQ(SETTINGS_DAMAGED, ReadSettings(path, &got, &why));
    EXPECT_NE(std::string::npos, why.find("not a regular file")) << why;
    unlink(path.c_str());
    ASSERT_EQ(0, mkdir(path.c_str(), 0755));
    EXPECT_EQ(SETTINGS_DAMAGED, ReadSettings(path, &got, &why));
}

// The path comes from the environment: a newline or an escape byte in it is shown escaped.
TEST_F(SettingsTest, APathWithControlBytesIsQuotedInTheWarning)
{
    std::string strange = root + "/a\nzaf: b\x1B[2J";
    ASSERT_EQ(0, mkdir(strange.c_str(), 0755));
    std::ofstream(strange + "/zaf.conf") << "[window]\nmode = fullscren\n";
    Settings got;
    std::string why;
    EXPECT_EQ(SETTINGS_DAMAGED, ReadSettings(strange + "/zaf.conf", &got, &why));
    EXPECT_EQ("'" + root + "/a\\x0Azaf: b\\x1B[2J/zaf.conf':2: 'mode' in [window] must be "
              "'window' or 'fullscreen'",
              why);
}

// A run: the file gives what the options leave unsaid, and is written as the window was left.
class RunSettings : public SettingsTest {
protected:
    // Prepares a new run with the options given, and hands back its host.
    const Host &Prepare(std::vector<std::string> words)
    {
        words.insert(words.begin(), "zaf");
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(&w[0]);
        RunOptions options;
        std::string error, out;
        EXPECT_EQ(OPTIONS_RUN, ParseOptions((int)argv.size(), argv.data(), &options, &error, &out));
        run.reset(new GameRun);
        EXPECT_TRUE(run->Prepare(options, &error)) << error;
        return run->host();
    }
    int Finish(int status) { return run->Finish(status); }
    void TearDown() override
    {
        run.reset();
        SettingsTest::TearDown();
    }

    std::unique_ptr<GameRun> run;
};

TEST_F(RunSettings, TheFileGivesWhatTheOptionsLeaveUnsaid)
{
    Put("[window]\nmode = window\nwidth = 800\nheight = 600\nx = 5\ny = 6\n"
        "[picture]\nscaling = integer\n");
    const VideoHost *video = &Prepare({}).video;
    EXPECT_TRUE(video->windowed);
    EXPECT_TRUE(video->integerScaling);
    ASSERT_NE(nullptr, video->windowKeeper);
    WindowPlace kept = video->windowKeeper->KeptPlace();
    EXPECT_EQ(800, kept.width);
    EXPECT_EQ(600, kept.height);
    EXPECT_TRUE(kept.placed);
    EXPECT_EQ(5, kept.x);
    EXPECT_EQ(6, kept.y);
    Finish(0);
    video = &Prepare({"--fullscreen", "--sharp"}).video;
    EXPECT_FALSE(video->windowed);
    EXPECT_FALSE(video->integerScaling);
    EXPECT_EQ(800, video->windowKeeper->KeptPlace().width) << "the window's size is kept for F11";
}

TEST_F(RunSettings, TheWindowAsLeftIsWrittenAtTheEnd)
{
    WindowKeeper *keeper = Prepare({"--integer"}).video.windowKeeper;
    ASSERT_NE(nullptr, keeper);
    WindowPlace left;
    left.width = 700;
    left.height = 500;
    left.placed = true;
    left.x = 40;
    left.y = 30;
    keeper->WindowLeft(true, left);
    EXPECT_EQ(0, Finish(0));
    Settings got;
    std::string why;
    ASSERT_EQ(SETTINGS_READ, ReadSettings(path, &got, &why)) << why;
    EXPECT_TRUE(got.windowed);
    EXPECT_EQ(700, got.width);
    EXPECT_EQ(30, got.y);
    EXPECT_TRUE(got.integer);
}

// Nothing is written for a run whose window never came, nor over a file that could not be read.
TEST_F(RunSettings, NothingIsWrittenWithoutAWindowOrOverADamagedFile)
{
    Prepare({"--window"});
    EXPECT_EQ(0, Finish(0));
    EXPECT_EQ(-1, access(path.c_str(), F_OK));
    Put("[window]\nwidth = tiny\n");
    const Host &host = Prepare({});
    EXPECT_FALSE(host.video.windowed);
    host.video.windowKeeper->WindowLeft(true, WindowPlace());
    EXPECT_EQ(0, Finish(0));
    EXPECT_EQ("[window]\nwidth = tiny\n", ReadText(path));
}

} // namespace
