// settings_test.cpp -- the settings file: where it lives, what it reads and refuses, how it is
// edited and replaced, and how the options and the window's last state meet it in a run
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "runner/options.h"
#include "runner/run.h"
#include "runner/settings.h"

namespace {

// Gives the whole file as text; a file that cannot be opened gives an empty string, which the
// read-only cases compare against.
std::string ReadText(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// x and y are compared only when placed, since an unplaced window's place is not kept in the file.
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
        // Both variables are saved before any is changed; had tells an unset variable from one set
        // to the empty string, so TearDown can restore either.
        for (Saved &variable : saved) {
            const char *value = getenv(variable.name);
            variable.had = value != nullptr;
            variable.value = value ? value : "";
        }
        // The config home points into the test's folder, where nothing exists yet, so a write must
        // make the folders itself.
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        path = root + "/config/zaf/zaf.conf";
        // A fixed umask keeps the mode checks from depending on the one the tests were started
        // with.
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
        // rm -rf also takes the folders WriteSettings made; a read-only folder must have its mode
        // restored first, as ReadOnlySettings does.
        std::system(("rm -rf " + root).c_str());
    }

    // Writes text as the settings file, making its folder.
    void Put(const std::string &text)
    {
        // mkdir fails harmlessly when the folder is already there, so Put can be called more than
        // once in a test.
        mkdir((root + "/config").c_str(), 0700);
        mkdir((root + "/config/zaf").c_str(), 0755);
        // Binary, so CRLF line ends and NUL bytes are written exactly as given.
        std::ofstream(path, std::ios::binary) << text;
    }

    // The names in the settings folder, one a line.
    std::string Listing()
    {
        std::string names;
        // ls -A also lists names starting with a dot, so a hidden temporary file left by a write
        // would show up.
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
    // A relative XDG_CONFIG_HOME is passed over for HOME/.config.
    EXPECT_EQ("/home/player/.config/zaf/zaf.conf", SettingsPath()) << "a relative one is ignored";
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ("/home/player/.config/zaf/zaf.conf", SettingsPath());
    unsetenv("HOME");
    // With neither variable set there is no path, and an empty string is returned.
    EXPECT_EQ("", SettingsPath());
}

TEST_F(SettingsTest, WhatIsWrittenReadsBackTheSameAndLeavesNoOtherFile)
{
    Settings placed;
    placed.windowed = true;
    placed.width = 800;
    placed.height = 600;
    placed.placed = true;
    // A negative x checks that the sign survives the round trip.
    placed.x = -20;
    placed.y = 35;
    placed.integer = true;
    // Unplaced and not windowed: every field but the size keeps its default.
    Settings unplaced;
    unplaced.width = 1600;
    unplaced.height = 1200;
    for (const Settings &wrote : {placed, unplaced}) {
        std::string why;
        ASSERT_EQ(SETTINGS_WRITTEN, WriteSettings(path, wrote, &why)) << why;
        Settings got;
        ASSERT_EQ(SETTINGS_READ, ReadSettings(path, &got, &why)) << why;
        EXPECT_TRUE(SameSettings(wrote, got)) << ReadText(path);
        // Only the settings file is left in the folder after each write: no temporary or backup
        // file.
        EXPECT_EQ("zaf.conf\n", Listing());
    }
    struct stat about = {};
    ASSERT_EQ(0, stat((root + "/config").c_str(), &about));
    // The config folder the write made is 0700 even though the umask would allow 0755.
    EXPECT_EQ(0700u, about.st_mode & 0777) << "a config home made here is its user's alone";
}

TEST_F(SettingsTest, NoFileGivesTheDefaultsWithoutAWord)
{
    Settings got;
    // windowed is set beforehand so that the check shows a missing file resets every field to its
    // default.
    got.windowed = true;
    std::string why;
    EXPECT_EQ(SETTINGS_ABSENT, ReadSettings(path, &got, &why));
    EXPECT_TRUE(SameSettings(Settings(), got));
    EXPECT_EQ("", why);
}

TEST_F(SettingsTest, WhatALaterProgramMayAddIsLeftAlone)
{
    // An unknown key in [window] and an unknown [sound] section are not refused; width=640 without
    // spaces is read like the others.
    Put("; by hand\n[window]\nmode = window\nwidth=640\nheight = 480\nmaximised = yes\n"
        "[sound]\nvolume = 3\n");
    Settings got;
    std::string why;
    ASSERT_EQ(SETTINGS_READ, ReadSettings(path, &got, &why)) << why;
    EXPECT_TRUE(got.windowed);
    EXPECT_EQ(640, got.width);
    EXPECT_EQ(480, got.height);
    // Without x and y the window stays unplaced.
    EXPECT_FALSE(got.placed);
}

// A link to a file kept elsewhere stays a link, and the file it names is the one edited.
TEST_F(SettingsTest, ALinkStaysALinkAndTheFileItNamesIsEdited)
{
    // Put makes the folders; the file itself is removed so that a link can take its name.
    Put("");
    unlink(path.c_str());
    std::string real = root + "/kept.conf";
    std::ofstream(real) << "# kept with my dotfiles\n[window]\nmode = fullscreen\n";
    ASSERT_EQ(0, symlink(real.c_str(), path.c_str()));
    std::string why;
    Settings wrote;
    wrote.windowed = true;
    ASSERT_EQ(SETTINGS_WRITTEN, WriteSettings(path, wrote, &why)) << why;
    struct stat about = {};
    // lstat, not stat, so that it describes the link rather than the file it names.
    ASSERT_EQ(0, lstat(path.c_str(), &about));
    EXPECT_TRUE(S_ISLNK(about.st_mode));
    // The kept file is edited in place: its comment stays, mode changes, the default size is added
    // to [window] and a [picture] section is appended; no x or y, since the window is unplaced.
    EXPECT_EQ("# kept with my dotfiles\n[window]\nmode = window\nwidth = 1024\nheight = 768\n\n"
              "[picture]\nscaling = sharp\n",
              ReadText(real));
}

// A new file is readable by all, less what the umask takes; one made private stays private.
TEST_F(SettingsTest, ANewFileIsReadableByAllAndAPrivateOneStaysPrivate)
{
    // With umask 002, 0666 less the umask would be 0664; expecting 0644 shows that a new file
    // starts from 0644 before the umask applies.
    umask(002);
    std::string why;
    SettingsWrite wrote = WriteSettings(path, Settings(), &why);
    struct stat about = {};
    stat(path.c_str(), &about);
    EXPECT_EQ(SETTINGS_WRITTEN, wrote) << why;
    EXPECT_EQ(0644u, about.st_mode & 0777);
    Settings windowed;
    windowed.windowed = true;
    // Each write must keep the mode the file was given; the width grows by 10 each time so that
    // every write has something to change.
    for (mode_t mode : {0600, 0640}) {
        chmod(path.c_str(), mode);
        windowed.width += 10;
        wrote = WriteSettings(path, windowed, &why);
        stat(path.c_str(), &about);
        EXPECT_EQ(SETTINGS_WRITTEN, wrote) << why;
        EXPECT_EQ(mode, about.st_mode & 0777);
        EXPECT_NE(std::string::npos, ReadText(path).find("width = " +
                                                         std::to_string(windowed.width)));
    }
}

// A write that cannot finish says why and leaves neither a half file nor a stray one.
TEST_F(SettingsTest, AFailedWriteSaysWhyAndLeavesNothingBehind)
{
    const std::string kept = "[window]\nmode = fullscreen\n";
    Put(kept);
    Settings windowed;
    windowed.windowed = true;
    struct rlimit before = {};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &before));
    struct rlimit small = before;
    // The limit equals the old text's length, so the longer new text cannot be written in full and
    // the write fails with EFBIG.
    small.rlim_cur = kept.size(); // the new text is longer: its write stops short
    // SIGXFSZ is ignored so that passing the limit fails the write instead of killing the test;
    // the old handler is put back after.
    void (*handler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    std::string why;
    SettingsWrite wrote = WriteSettings(path, windowed, &why);
    // The limit is restored before any check, so nothing the test writes afterwards is cut short.
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, handler);
    EXPECT_EQ(SETTINGS_NOT_WRITTEN, wrote);
    EXPECT_EQ("cannot write '" + path + "': File too large", why);
    // The file still holds its old text, and the listing shows no partly written copy beside it.
    EXPECT_EQ(kept, ReadText(path));
    EXPECT_EQ("zaf.conf\n", Listing());

    unlink(path.c_str());
    // With a folder taking the file's name, the write refuses rather than replacing it.
    ASSERT_EQ(0, mkdir(path.c_str(), 0755)); // the name taken by a folder
    EXPECT_EQ(SETTINGS_NOT_WRITTEN, WriteSettings(path, Settings(), &why));
    EXPECT_EQ("'" + path + "': not a regular file; it is left as it is", why);
    EXPECT_EQ("zaf.conf\n", Listing());

    // A plain file where a folder must be made, so making the settings folder fails.
    std::ofstream(root + "/plain") << "a file, not a folder";
    std::string under = root + "/plain/zaf/zaf.conf";
    EXPECT_EQ(SETTINGS_NOT_WRITTEN, WriteSettings(under, Settings(), &why));
    // Only the start of the reason is checked; what follows the colon is the system's own wording.
    EXPECT_NE(std::string::npos, why.find("cannot make '" + root + "/plain/zaf': ")) << why;
}

// What a player writes by hand reads as the INI text it is.
struct ReadCase {
    const char *name;
    std::string text;
    bool windowed;
    int width;
};

void PrintTo(const ReadCase &c, std::ostream *out)
{
    *out << c.name;
}

// Runs in the settings fixture, with each ReadCase as its parameter.
class ReadableSettings : public SettingsTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadableSettings, GiveTheirValues)
{
    Put(GetParam().text);
    Settings got;
    std::string why;
    ASSERT_EQ(SETTINGS_READ, ReadSettings(path, &got, &why)) << why;
    EXPECT_EQ(GetParam().windowed, got.windowed);
    EXPECT_EQ(GetParam().width, got.width);
}

// Fields not given keep their defaults, not windowed and 1024 wide; comments of 10000 and 60000
// bytes stay under the 64 KiB limit that DamagedSettings checks; an indented line without '='
// under an unknown section is accepted as part of that section; the last of two widths wins.
INSTANTIATE_TEST_SUITE_P(Table, ReadableSettings, testing::Values(
    ReadCase{"LongCommentLine", "# " + std::string(10000, 'x') + "\n[window]\nmode = window\n",
             true, 1024},
    ReadCase{"LongCommentInASection",
             "[window]\n; " + std::string(60000, '-') + "\nwidth = 800\n", false, 800},
    ReadCase{"CrlfLines", "[window]\r\nmode = window\r\nwidth = 900\r\n", true, 900},
    ReadCase{"ByteOrderMark", "\xEF\xBB\xBF[window]\nmode = window\n", true, 1024},
    ReadCase{"InlineComments", "[window] ; mine\nmode = window ; was fullscreen\nwidth=700 ;x\n",
             true, 700},
    ReadCase{"ColonForEquals", "[window]\nwidth: 640\n", false, 640},
    ReadCase{"IndentedSettings", "[window]\n  mode = window\n\twidth = 720\n", true, 720},
    ReadCase{"ContinuedValueOfAnotherProgram",
             "[future]\nlist = one\n  two\n[window]\nwidth = 1000\n", false, 1000},
    ReadCase{"LastOfTwoValuesCounts", "[window]\nwidth = 500\nwidth = 600\n", false, 600},
    ReadCase{"NoNewlineAtTheEnd", "[window]\nmode = window", true, 1024}),
    [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

// Writing changes zaf's own values and nothing else: the rest of the file stays as the player
// wrote it, line for line.
struct EditCase {
    const char *name;
    std::string before;
    std::string after;
};

void PrintTo(const EditCase &c, std::ostream *out)
{
    *out << c.name;
}

// What each case writes: a window of 800x600 at (-20, 35), sharp.
Settings EditedSettings()
{
    // Integer scaling is left at its default, so each edited file must end with scaling = sharp.
    Settings s;
    s.windowed = true;
    s.width = 800;
    s.height = 600;
    s.placed = true;
    s.x = -20;
    s.y = 35;
    return s;
}

class EditedSettingsFile : public SettingsTest, public testing::WithParamInterface<EditCase> {};

TEST_P(EditedSettingsFile, KeepsAllButZafsOwnValues)
{
    Put(GetParam().before);
    std::string why;
    ASSERT_EQ(SETTINGS_WRITTEN, WriteSettings(path, EditedSettings(), &why)) << why;
    // The file must match the expected text byte for byte, and then read back as the same
    // settings.
    EXPECT_EQ(GetParam().after, ReadText(path));
    Settings got;
    ASSERT_EQ(SETTINGS_READ, ReadSettings(path, &got, &why)) << why;
    EXPECT_TRUE(SameSettings(EditedSettings(), got));
    EXPECT_EQ("zaf.conf\n", Listing());
}

// Each case shows one rule of the edit: only the last width of a section is changed; keys not
// found are added at the end of the last [window]; a missing [picture] section is appended after a
// blank line; a file without a final newline gets one; the separator, spacing and inline comment
// of an edited line are kept, and an empty value is filled in; CRLF files get CRLF on added lines.
INSTANTIATE_TEST_SUITE_P(Table, EditedSettingsFile, testing::Values(
    EditCase{"CommentsAndBlankLinesKept",
             "# mine\n\n[window]\n; the window I like\nmode = fullscreen\nwidth = 1024\n"
             "height = 768\nx = 0\ny = 0\n\n# how it looks\n[picture]\nscaling = sharp\n",
             "# mine\n\n[window]\n; the window I like\nmode = window\nwidth = 800\n"
             "height = 600\nx = -20\ny = 35\n\n# how it looks\n[picture]\nscaling = sharp\n"},
    EditCase{"UnknownKeysAndSectionsKeptInTheirOrder",
             "[future]\nvolume = 3\n[window]\nmaximised = yes\nmode = window\nwidth = 640\n"
             "height = 480\nx = 1\ny = 2\n[picture]\nscaling = sharp\nfilter = crt\n",
             "[future]\nvolume = 3\n[window]\nmaximised = yes\nmode = window\nwidth = 800\n"
             "height = 600\nx = -20\ny = 35\n[picture]\nscaling = sharp\nfilter = crt\n"},
    EditCase{"CrlfKeptAndUsedForNewLines",
             "[window]\r\nmode = window\r\n\r\n[picture]\r\nscaling = sharp\r\n",
             "[window]\r\nmode = window\r\nwidth = 800\r\nheight = 600\r\nx = -20\r\ny = 35\r\n"
             "\r\n[picture]\r\nscaling = sharp\r\n"},
    EditCase{"MissingKeysAtTheEndOfTheirSection",
             "[window]\nmode = fullscreen\n\n# next: the picture\n[picture]\nscaling = sharp\n",
             "[window]\nmode = window\nwidth = 800\nheight = 600\nx = -20\ny = 35\n\n"
             "# next: the picture\n[picture]\nscaling = sharp\n"},
    EditCase{"MissingSectionAtTheEnd",
             "[window]\nmode = window\nwidth = 800\nheight = 600\nx = -20\ny = 35",
             "[window]\nmode = window\nwidth = 800\nheight = 600\nx = -20\ny = 35\n\n"
             "[picture]\nscaling = sharp\n"},
    EditCase{"SpacingAndInlineCommentsKept",
             "[window]\nmode=fullscreen   ; F11 changes it\nwidth : 1\nheight =\nx = 5\ny = 5\n"
             "[picture]\nscaling = integer ; crisp\n",
             "[window]\nmode=window   ; F11 changes it\nwidth : 800\nheight = 600\nx = -20\n"
             "y = 35\n[picture]\nscaling = sharp ; crisp\n"},
    EditCase{"TheValueThatCountsIsTheOneChanged",
             "[window]\nwidth = 500\nwidth = 501\n[window]\nheight = 502\n",
             "[window]\nwidth = 500\nwidth = 800\n[window]\nheight = 600\nmode = window\nx = -20\n"
             "y = 35\n\n[picture]\nscaling = sharp\n"},
    EditCase{"ByteOrderMarkKept", "\xEF\xBB\xBF# mine\n",
             "\xEF\xBB\xBF# mine\n\n[window]\nmode = window\nwidth = 800\nheight = 600\n"
             "x = -20\ny = 35\n\n[picture]\nscaling = sharp\n"}),
    [](const testing::TestParamInfo<EditCase> &info) { return std::string(info.param.name); });

// A window unplaced (centred) loses the place the file had; a file already holding the
// settings is not written again.
TEST_F(SettingsTest, AnUnplacedWindowLosesItsPlaceAndAnUnchangedFileIsNotReplaced)
{
    // An unplaced window's x and y are removed from the file while the comment between them stays.
    Put("[window]\nx = 4\n# here\ny = 5\n");
    std::string why;
    ASSERT_EQ(SETTINGS_WRITTEN, WriteSettings(path, Settings(), &why)) << why;
    EXPECT_EQ("[window]\n# here\nmode = fullscreen\nwidth = 1024\nheight = 768\n\n[picture]\n"
              "scaling = sharp\n",
              ReadText(path));
    struct stat first = {}, second = {};
    ASSERT_EQ(0, stat(path.c_str(), &first));
    ASSERT_EQ(SETTINGS_WRITTEN, WriteSettings(path, Settings(), &why)) << why;
    ASSERT_EQ(0, stat(path.c_str(), &second));
    // The same inode shows the second write, with nothing to change, did not put a new file in
    // place of the old one.
    EXPECT_EQ(first.st_ino, second.st_ino) << "the same file, not a copy renamed over it";
}

// What the program writes reads back, even when it was told of a place or size past the file's
// ranges (a window dragged past the edge of X's coordinates).
struct RangeCase {
    const char *name;
    int told;
    int kept;
    // A pointer to a member of Settings, so one test can set and read back any of x, y, width or
    // height.
    int Settings::*field;
};

void PrintTo(const RangeCase &c, std::ostream *out)
{
    *out << c.name;
}

class SettingsInRange : public SettingsTest, public testing::WithParamInterface<RangeCase> {};

TEST_P(SettingsInRange, AreWrittenSoThatTheyReadBack)
{
    Settings told = EditedSettings();
    // .* applies the member pointer, setting the chosen field to the value the program was told.
    told.*GetParam().field = GetParam().told;
    std::string why;
    ASSERT_EQ(SETTINGS_WRITTEN, WriteSettings(path, told, &why)) << why;
    Settings got;
    ASSERT_EQ(SETTINGS_READ, ReadSettings(path, &got, &why)) << why << "\n" << ReadText(path);
    EXPECT_EQ(GetParam().kept, got.*GetParam().field);
}

// Values past the range are clamped to it: -32769 is kept as -32768, 40000 as 32767, and a height
// of 100 is raised to 160.
INSTANTIATE_TEST_SUITE_P(Table, SettingsInRange, testing::Values(
    RangeCase{"LeastX", -32768, -32768, &Settings::x},
    RangeCase{"PastTheLeastX", -32769, -32768, &Settings::x},
    RangeCase{"MostY", 32767, 32767, &Settings::y},
    RangeCase{"PastTheMostY", 40000, 32767, &Settings::y},
    RangeCase{"PastTheWidestWindow", 40000, 32767, &Settings::width},
    RangeCase{"BelowTheLeastHeight", 100, 160, &Settings::height}),
    [](const testing::TestParamInfo<RangeCase> &info) { return std::string(info.param.name); });

// A file or folder the player made read-only is left as it is, and named.
struct ReadOnlyCase {
    const char *name;
    bool fileThere;
    mode_t fileMode;
    mode_t folderMode;
    const char *named; // "file" or "folder"
};

void PrintTo(const ReadOnlyCase &c, std::ostream *out)
{
    *out << c.name;
}

class ReadOnlySettings : public SettingsTest, public testing::WithParamInterface<ReadOnlyCase> {
protected:
    // The folder is made writable again before the fixture's TearDown, so the folder and its
    // contents can be removed.
    void TearDown() override
    {
        chmod((root + "/config/zaf").c_str(), 0755);
        SettingsTest::TearDown();
    }
};

TEST_P(ReadOnlySettings, AreLeftAloneAndNamed)
{
    const ReadOnlyCase &c = GetParam();
    const std::string kept = "# mine\n[window]\nmode = fullscreen\n";
    Put(kept);
    if (!c.fileThere)
        unlink(path.c_str());
    // In the case without a file this chmod fails and changes nothing.
    chmod(path.c_str(), c.fileMode);
    chmod((root + "/config/zaf").c_str(), c.folderMode);
    std::string why;
    EXPECT_EQ(SETTINGS_READ_ONLY, WriteSettings(path, EditedSettings(), &why));
    // Which path the reason must name: the file when the file itself is read-only, the folder
    // otherwise.
    std::string named = std::string(c.named) == "file" ? path : root + "/config/zaf";
    // The reason is only the quoted name; the run words the note itself, as the last test shows.
    EXPECT_EQ("'" + named + "'", why);
    EXPECT_EQ(c.fileThere ? kept : "", ReadText(path));
    // Nothing was made in the read-only folder: where there was no file, there still is none.
    EXPECT_EQ(c.fileThere ? "zaf.conf\n" : "", Listing());
}

INSTANTIATE_TEST_SUITE_P(Table, ReadOnlySettings, testing::Values(
    ReadOnlyCase{"ReadOnlyFile", true, 0444, 0755, "file"},
    ReadOnlyCase{"OwnersOnlyReadable", true, 0400, 0755, "file"},
    ReadOnlyCase{"ReadOnlyFolder", true, 0644, 0555, "folder"},
    ReadOnlyCase{"NoFileInAReadOnlyFolder", false, 0644, 0555, "folder"}),
    [](const testing::TestParamInfo<ReadOnlyCase> &info) { return std::string(info.param.name); });

// A file changed while the game ran into one that is not INI text is not edited.
TEST_F(SettingsTest, AFileThatBecameStrangeIsLeftAsItIs)
{
    const std::string strange = "[window]\nmode = window\nthis is not a setting\n";
    Put(strange);
    std::string why;
    EXPECT_EQ(SETTINGS_NOT_WRITTEN, WriteSettings(path, EditedSettings(), &why));
    // The reason names the line, 3, that is not a setting.
    EXPECT_EQ("'" + path + "':3: not a setting line; it is left as it is", why);
    EXPECT_EQ(strange, ReadText(path));
}

struct DamagedCase {
    const char *name;
    std::string text;
    // A piece the reason must contain, not the whole of it.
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
    // windowed is set beforehand so that the check shows a damaged file gives all defaults, not a
    // partly read result.
    got.windowed = true;
    std::string why;
    EXPECT_EQ(SETTINGS_DAMAGED, ReadSettings(path, &got, &why));
    EXPECT_TRUE(SameSettings(Settings(), got));
    // The reason starts with the quoted path and, as the next check requires, stays on one line.
    EXPECT_EQ(0u, why.find("'" + path + "'")) << why;
    EXPECT_NE(std::string::npos, why.find(GetParam().wantInWhy)) << why;
    EXPECT_EQ(std::string::npos, why.find('\n')) << why;
}

// NulByte passes its length, 24, so that the string keeps the NUL and the x after it rather than
// ending at the NUL; the last case is 70 KiB, past the 64 KiB a settings file may be.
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
    // A FIFO with no writer would block a reader on open; ReadSettings must refuse it at once.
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
    // A folder name holding a newline and an escape sequence, so that the warning must not pass
    // them to the terminal as they are.
    std::string strange = root + "/a\nzaf: b\x1B[2J";
    ASSERT_EQ(0, mkdir(strange.c_str(), 0755));
    std::ofstream(strange + "/zaf.conf") << "[window]\nmode = fullscren\n";
    Settings got;
    std::string why;
    EXPECT_EQ(SETTINGS_DAMAGED, ReadSettings(strange + "/zaf.conf", &got, &why));
    // The two control bytes appear as \x0A and \x1B; the printable bytes around them are shown
    // unchanged.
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
        // The program's name comes first, as in a real argv.
        words.insert(words.begin(), "zaf");
        std::vector<char *> argv;
        // The pointers point into words, which lives until Prepare returns, after ParseOptions has
        // used them.
        for (std::string &w : words)
            argv.push_back(&w[0]);
        RunOptions options;
        std::string error, out;
        EXPECT_EQ(OPTIONS_RUN, ParseOptions((int)argv.size(), argv.data(), &options, &error, &out));
        // Each call makes a new run; the earlier one is destroyed here, after Finish where a test
        // called it.
        run.reset(new GameRun);
        EXPECT_TRUE(run->Prepare(options, &error)) << error;
        return run->host();
    }
    int Finish(int status) { return run->Finish(status); }
    void TearDown() override
    {
        // The run is destroyed before the fixture removes the folder it may write into.
        run.reset();
        SettingsTest::TearDown();
    }

    std::unique_ptr<GameRun> run;
};

TEST_F(RunSettings, TheFileGivesWhatTheOptionsLeaveUnsaid)
{
    Put("[window]\nmode = window\nwidth = 800\nheight = 600\nx = 5\ny = 6\n"
        "[picture]\nscaling = integer\n");
    // With no options, mode, scaling, size and place all come from the file.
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
    // Options given override the file's mode and scaling, yet the window's size from the file is
    // still kept.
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
    // Reports the window as left: windowed at 700x500 and placed at (40, 30); Finish writes it.
    keeper->WindowLeft(true, left);
    EXPECT_EQ(0, Finish(0));
    Settings got;
    std::string why;
    ASSERT_EQ(SETTINGS_READ, ReadSettings(path, &got, &why)) << why;
    EXPECT_TRUE(got.windowed);
    EXPECT_EQ(700, got.width);
    EXPECT_EQ(30, got.y);
    // Integer scaling comes from the option and is written along with the window.
    EXPECT_TRUE(got.integer);
}

// Nothing is written for a run whose window never came, nor over a file that could not be read.
TEST_F(RunSettings, NothingIsWrittenWithoutAWindowOrOverADamagedFile)
{
    // No window was reported, so Finish writes no file at all.
    Prepare({"--window"});
    EXPECT_EQ(0, Finish(0));
    EXPECT_EQ(-1, access(path.c_str(), F_OK));
    // An unreadable width makes the file damaged: the run falls back to defaults, and a window
    // left does not lead to a write over it.
    Put("[window]\nwidth = tiny\n");
    const Host &host = Prepare({});
    EXPECT_FALSE(host.video.windowed);
    host.video.windowKeeper->WindowLeft(true, WindowPlace());
    EXPECT_EQ(0, Finish(0));
    EXPECT_EQ("[window]\nwidth = tiny\n", ReadText(path));
}

// A read-only settings file is named once, as a note, when the window left would change it; one
// that holds the window as it was left gets no word.
TEST_F(RunSettings, AReadOnlyFileIsNamedInANoteOnlyWhenItWouldChange)
{
    Put("[window]\nmode = window\nwidth = 800\nheight = 600\n\n[picture]\nscaling = sharp\n");
    chmod(path.c_str(), 0444);
    // A width of 800 matches the file, so nothing would change; 700 would, and only then is the
    // read-only file named.
    for (int width : {800, 700}) {
        WindowKeeper *keeper = Prepare({}).video.windowKeeper;
        WindowPlace left;
        left.width = width;
        left.height = 600;
        keeper->WindowLeft(true, left);
        // Finish's note goes to stderr, so it is captured to be compared.
        testing::internal::CaptureStderr();
        EXPECT_EQ(0, Finish(0));
        std::string said = testing::internal::GetCapturedStderr();
        if (width == 800)
            EXPECT_EQ("", said);
        else
            EXPECT_EQ("zaf: note: '" + path + "' is read-only; the settings are not kept\n", said);
    }
    // After both runs the read-only file still holds its width of 800.
    EXPECT_NE(std::string::npos, ReadText(path).find("width = 800\n"));
}

} // namespace
