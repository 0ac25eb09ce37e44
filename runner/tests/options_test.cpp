// options_test.cpp -- the command line: what each option sets and what is refused
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "runner/options.h"

namespace {

// Copies the words, puts the program's name in front and hands ParseOptions an argv of writable
// pointers into those copies. The copies live in `words` until the call returns, so the pointers
// stay valid. When the caller passes no `out`, printed text goes to a local string and is dropped.
OptionsVerdict Parse(std::vector<std::string> words, RunOptions *options, std::string *error,
                     std::string *out = nullptr)
{
    // The options start after the program's own name, where a real command line puts them.
    words.insert(words.begin(), "zaf");
    std::vector<char *> argv;
    // An empty word gives a pointer to its terminating null, so ParseOptions sees "" rather than
    // no argument at all.
    for (std::string &w : words)
        argv.push_back(&w[0]);
    std::string ignored;
    return ParseOptions((int)argv.size(), argv.data(), options, error, out ? out : &ignored);
}

// A default RunOptions and no words must parse to a plain run with nothing set.
TEST(Options, NoOptionPlaysAsBefore)
{
    RunOptions options;
    std::string error;
    ASSERT_EQ(OPTIONS_RUN, Parse({}, &options, &error));
    // Neither of a pair: the settings file decides.
    EXPECT_FALSE(options.windowed);
    EXPECT_FALSE(options.fullScreen);
    EXPECT_FALSE(options.headless);
    EXPECT_FALSE(options.integer);
    EXPECT_FALSE(options.sharp);
    EXPECT_TRUE(options.recordPath.empty());
    EXPECT_TRUE(options.replayPath.empty());
    EXPECT_TRUE(options.shots.empty());
}

TEST(Options, EveryOptionTogether)
{
    RunOptions options;
    std::string error;
    // Each option that takes a value consumes the words after it, and two --screenshot pairs build
    // up two shots, kept in the order given.
    ASSERT_EQ(OPTIONS_RUN, Parse({"--window", "--headless", "--integer", "--record", "out.dem",
                                  "--replay", "in.dem", "--screenshot", "5", "a.bmp",
                                  "--screenshot", "12", "b.bmp"},
                                 &options, &error))
        << error;
    EXPECT_TRUE(options.windowed);
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.integer);
    EXPECT_EQ("out.dem", options.recordPath);
    EXPECT_EQ("in.dem", options.replayPath);
    ASSERT_EQ(2u, options.shots.size());
    EXPECT_EQ(5, options.shots[0].present);
    EXPECT_EQ("a.bmp", options.shots[0].path);
    EXPECT_EQ(12, options.shots[1].present);
    EXPECT_EQ("b.bmp", options.shots[1].path);
    // The same `options` is parsed again, and the checks below expect --window and --integer gone.
    // So each parse must start the options afresh rather than add to what is there.
    ASSERT_EQ(OPTIONS_RUN, Parse({"--fullscreen", "--sharp"}, &options, &error)) << error;
    EXPECT_TRUE(options.fullScreen);
    EXPECT_TRUE(options.sharp);
    EXPECT_FALSE(options.windowed);
    EXPECT_FALSE(options.integer);
}

TEST(Options, HelpAndVersionPrintAndEnd)
{
    RunOptions options;
    std::string error, out;
    // --help and --version end the run with OPTIONS_DONE and put their text in `out` rather than
    // in `error`.
    EXPECT_EQ(OPTIONS_DONE, Parse({"--help"}, &options, &error, &out));
    EXPECT_NE(std::string::npos, out.find("--screenshot N FILE"));
    // How to play, for someone who has never seen the game.
    for (const char *words : {"mouse", "left button", "Escape", "left Alt", "Alt+Tab", "F11",
                              "F12", "Ctrl+F10", "~/.config/zaf/zaf.conf"})
        EXPECT_NE(std::string::npos, out.find(words)) << words;
    // `out` still holds the help text here, yet an exact match is expected, so the version text
    // replaces what `out` held instead of being appended.
    EXPECT_EQ(OPTIONS_DONE, Parse({"--version"}, &options, &error, &out));
    EXPECT_EQ("zaf 1.0\n", out);
}

// `name` becomes the test's name, and `wantInError` is a part the error must contain, not the
// whole of it.
struct BadCase {
    const char *name;
    std::vector<std::string> words;
    const char *wantInError;
};

// The command line as typed, then the part of the error the case looks for.
void PrintTo(const BadCase &c, std::ostream *out)
{
    *out << "zaf";
    // An empty word is shown as '' so a missing file name is still visible in the printed command
    // line.
    for (const std::string &w : c.words)
        *out << " " << (w.empty() ? "''" : w);
    *out << " refused with " << testing::PrintToString(std::string(c.wantInError));
}

class BadOptions : public testing::TestWithParam<BadCase> {};

TEST_P(BadOptions, AreRefusedWithAReason)
{
    RunOptions options;
    std::string error;
    // Only part of the error is checked, so the wording around it may change freely.
    EXPECT_EQ(OPTIONS_BAD, Parse(GetParam().words, &options, &error));
    EXPECT_NE(std::string::npos, error.find(GetParam().wantInError)) << "got: " << error;
}

// A word holding a control byte must come back quoted in \xHH form, for example the escape byte as
// \x1B and a newline as \x0A, so the error line cannot be broken or recoloured by it.
INSTANTIATE_TEST_SUITE_P(Table, BadOptions, testing::Values(
    BadCase{"UnknownLongOption", {"--full-screen"}, "unknown option '--full-screen'"},
    BadCase{"WindowAndFullScreen", {"--window", "--fullscreen"}, "opposite things"},
    BadCase{"IntegerAndSharp", {"--sharp", "--integer"}, "opposite things"},
    BadCase{"WordWithoutDashes", {"window"}, "unknown option 'window'"},
    BadCase{"RecordWithoutFile", {"--record"}, "--record needs a file name"},
    BadCase{"ReplayWithEmptyFile", {"--replay", ""}, "--replay needs a file name"},
    BadCase{"RecordGivenTwice", {"--record", "a", "--record", "b"}, "given twice"},
    BadCase{"RecordAndReplayOfOneFile", {"--record", "a", "--replay", "a"}, "same file"},
    BadCase{"ScreenshotWithoutFile", {"--screenshot", "5"},
            "needs a present number and a file name"},
    BadCase{"ScreenshotAtPresentZero", {"--screenshot", "0", "a.bmp"},
            "'0' is not a present number"},
    BadCase{"ScreenshotAtNegativePresent", {"--screenshot", "-3", "a.bmp"},
            "'-3' is not a present number"},
    BadCase{"ScreenshotAtPresentEndingInALetter", {"--screenshot", "7x", "a.bmp"},
            "'7x' is not a present number"},
    BadCase{"ScreenshotAtPresentTooBigForAnyInt",
            {"--screenshot", "99999999999999999999999", "a.bmp"}, "is not a present number"},
    BadCase{"ScreenshotWithEmptyFile", {"--screenshot", "4", ""}, "needs a file name"},
    BadCase{"ScreenshotOfAnotherFormat", {"--screenshot", "4", "a.jpg"},
            "'a.jpg' does not end in .png or .bmp"},
    BadCase{"HeadlessWithoutAReplay", {"--headless"}, "--headless needs --replay"},
    BadCase{"UnknownOptionWithAControlSequenceQuoted", {"--\x1B[31m\nzaf: ok"},
            "unknown option '--\\x1B[31m\\x0Azaf: ok'"},
    BadCase{"ScreenshotPresentWithAnEscapeByteQuoted", {"--screenshot", "1\x1B", "a.bmp"},
            "'1\\x1B' is not a present number"},
    BadCase{"ScreenshotFileWithANewlineQuoted", {"--screenshot", "4", "a\n.jpg"},
            "'a\\x0A.jpg' does not end in .png or .bmp"}),
    [](const testing::TestParamInfo<BadCase> &info) { return std::string(info.param.name); });

// A usage error names what it refuses, not a page of it.
TEST(Options, AHugeWordIsRefusedWithoutBeingEchoedWhole)
{
    // A 100 KiB word is tried in three places: as an unknown option, as a present number and as a
    // screenshot file name.
    std::string huge(100 * 1024, 'x');
    for (std::vector<std::string> words : {std::vector<std::string>{huge},
                                           {"--screenshot", huge, "a.bmp"},
                                           {"--screenshot", "4", huge}}) {
        RunOptions options;
        std::string error;
        EXPECT_EQ(OPTIONS_BAD, Parse(words, &options, &error));
        // Each refusal must quote only QUOTE_LIMIT characters of the word followed by "...", and
        // the whole error must stay under QUOTE_LIMIT plus 100 bytes.
        EXPECT_NE(std::string::npos, error.find("'" + std::string(QUOTE_LIMIT, 'x') + "...'"))
            << error.substr(0, 200);
        EXPECT_LT(error.size(), QUOTE_LIMIT + 100) << error.substr(0, 200);
    }
}

} // namespace
