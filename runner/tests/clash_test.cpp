// clash_test.cpp -- a run's files, however spelt, are never written over one another
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "runner/clash.h"
#include "runner/options.h"

namespace {

struct ClashCase {
    const char *name;
    // The command line, with @ standing for the test's folder.
    std::vector<std::string> words;
    // What the refusal names, or empty when the files are apart.
    const char *clash;
};

// gtest calls PrintTo to show a parameter in its messages; printing just the name shows a failed
// case by the name it has in the table.
void PrintTo(const ClashCase &c, std::ostream *out)
{
    *out << c.name;
}

// @ holds in.dem and shot.png; @/sub is a folder, @/link a link to @, @/hard.png a hard link
// to @/shot.png.
class ClashTest : public testing::TestWithParam<ClashCase> {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the six X's in place, so dir must be a writable array; on success it
        // holds the new folder's path, 21 characters long.
        char dir[] = "/tmp/zaf-clash-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(dir));
        folder = dir;
        // Real files are made so that the link and hard-link cases can reach them under other
        // spellings.
        std::ofstream(folder + "/in.dem") << "zaf-demo 1\nstart-tick 1\n";
        std::ofstream(folder + "/shot.png") << "a picture";
        ASSERT_EQ(0, mkdir((folder + "/sub").c_str(), 0755));
        // The link points at the test's own folder, so @/link/in.dem is @/in.dem reached through a
        // symbolic link.
        ASSERT_EQ(0, symlink(folder.c_str(), (folder + "/link").c_str()));
        // hard.png and shot.png are one file with no spelling in common, so only a comparison of
        // the files themselves finds the clash.
        ASSERT_EQ(0, link((folder + "/shot.png").c_str(), (folder + "/hard.png").c_str()));
    }
    // rm -rf does not follow @/link, so only the folder's own entries are removed.
    void TearDown() override { std::system(("rm -rf " + folder).c_str()); }

    std::string folder;
};

TEST_P(ClashTest, IsFoundBeforeAnythingIsWritten)
{
    std::vector<std::string> words = {"zaf"};
    // word is a copy, so each table entry keeps its @ for the next run of the case.
    for (std::string word : GetParam().words) {
        // Each search resumes past the inserted folder: for "@/my.png" the folder fills places 0
        // to 20, and the next search starts at 21, past the folder.
        for (size_t at = word.find('@'); at != std::string::npos;
             at = word.find('@', at + folder.size()))
            word.replace(at, 1, folder);
        words.push_back(word);
    }
    // argv points into the strings in words, so words must not grow or change while argv is in
    // use.
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(&word[0]);
    RunOptions options;
    std::string error;
    std::string out;
    // ASSERT stops the case here, so a command line that ParseOptions rejects fails without
    // FilesApart being checked.
    ASSERT_EQ(OPTIONS_RUN, ParseOptions((int)argv.size(), argv.data(), &options, &error, &out))
        << error;
    bool apart = FilesApart(options, &error);
    std::string clash = GetParam().clash;
    // The expected message is expanded the same way, so its quoted paths match those in error.
    for (size_t at = clash.find('@'); at != std::string::npos;
         at = clash.find('@', at + folder.size()))
        clash.replace(at, 1, folder);
    if (clash.empty()) {
        EXPECT_TRUE(apart) << error;
    } else {
        EXPECT_FALSE(apart);
        // The paths are compared as they were given, so '@/./r.png' must appear in the message
        // unresolved.
        EXPECT_EQ(clash + " name the same file", error);
    }
}

// The lambda makes each case's name the test's name, so every name must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ClashTest, testing::Values(
    ClashCase{"ReplayAndScreenshot",
              {"--replay", "@/my.png", "--screenshot", "5", "@/my.png"},
              "--replay '@/my.png' and --screenshot 5 '@/my.png'"},
    ClashCase{"RecordAndScreenshotSpeltApart",
              {"--record", "@/r.png", "--screenshot", "5", "@/./r.png"},
              "--record '@/r.png' and --screenshot 5 '@/./r.png'"},
    ClashCase{"TwoScreenshotsThroughAFolderAndBack",
              {"--screenshot", "5", "@/new.bmp", "--screenshot", "9", "@/sub/../new.bmp"},
              "--screenshot 5 '@/new.bmp' and --screenshot 9 '@/sub/../new.bmp'"},
    ClashCase{"ReplayIsTheRecordingsPartFile",
              {"--replay", "@/x.dem.part", "--record", "@/sub/../x.dem"},
              "--replay '@/x.dem.part' and the part file of --record '@/sub/../x.dem'"},
    ClashCase{"RecordOverTheReplayThroughALinkedFolder",
              {"--replay", "@/in.dem", "--record", "@/link/in.dem"},
              "--replay '@/in.dem' and --record '@/link/in.dem'"},
    ClashCase{"AHardLinkIsTheSameFile",
              {"--screenshot", "1", "@/shot.png", "--screenshot", "2", "@/hard.png"},
              "--screenshot 1 '@/shot.png' and --screenshot 2 '@/hard.png'"},
    ClashCase{"NamesWithLettersAndControlBytesQuoted",
              {"--screenshot", "1", "@/Ёж\n.png", "--screenshot", "2", "@/./Ёж\n.png"},
              "--screenshot 1 '@/Ёж\\x0A.png' and --screenshot 2 '@/./Ёж\\x0A.png'"},
    ClashCase{"OneNameInTwoFolders",
              {"--screenshot", "1", "@/shot.png", "--screenshot", "2", "@/sub/shot.png"},
              ""},
    ClashCase{"EveryFileItsOwn",
              {"--replay", "@/in.dem", "--record", "@/out.dem", "--screenshot", "1", "@/a.png",
               "--screenshot", "1", "@/a.bmp"},
              ""}),
    [](const testing::TestParamInfo<ClashCase> &info) { return std::string(info.param.name); });

} // namespace
