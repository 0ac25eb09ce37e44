// install_layout_test.cpp -- the data folders a program finds from its own place: beside it in
// the usual layouts, under any prefix, and the folder built in last
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "runner/install_layout.h"
#include "runner/program_file.h"

namespace {

struct PlaceCase {
    const char *name;
    std::string program;
    // Found beside the program, before the folder built in.
    std::vector<std::string> beside;
};

void PrintTo(const PlaceCase &c, std::ostream *out)
{
    *out << c.name;
}

class InstallLayoutTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(InstallLayoutTest, FindsTheDataBesideTheProgramThenTheFolderBuiltIn)
{
    std::vector<std::string> want = GetParam().beside;
    want.push_back(ZAF_DATA_DIR);
    EXPECT_EQ(want, InstalledDataFolders(GetParam().program));
}

INSTANTIATE_TEST_SUITE_P(Places, InstallLayoutTest, testing::Values(
    PlaceCase{"UnderAnyPrefix", "/home/player/opt/zaf/bin/zaf", {"/home/player/opt/zaf/share/zaf"}},
    PlaceCase{"DebiansGames", "/usr/games/zaf", {"/usr/share/games/zaf"}},
    PlaceCase{"PrefixAtTheRoot", "/bin/zaf", {"/share/zaf"}},
    // Where the program is not in an install's folder for programs, nothing is guessed.
    PlaceCase{"ABuildFolder", "/home/player/zaf/build/zaf", {}},
    PlaceCase{"AFolderWhoseNameEndsInBin", "/usr/sbin/zaf", {}},
    PlaceCase{"AProgramRemovedWhileRunning", "/opt/zaf/bin/zaf (deleted)", {"/opt/zaf/share/zaf"}},
    PlaceCase{"NotKnown", "", {}},
    PlaceCase{"ARelativeName", "bin/zaf", {}}),
    [](const testing::TestParamInfo<PlaceCase> &info) { return std::string(info.param.name); });

// Installed where it was built for, the folder beside it is the folder built in: named once.
TEST(InstallLayout, TheFolderBuiltInIsNamedOnce)
{
    std::string data = ZAF_DATA_DIR;
    std::string relative = ZAF_LAYOUT_DATADIR;
    if (relative.empty() || data.size() <= relative.size())
        GTEST_SKIP() << "this build installs its data by an absolute path";
    std::string prefix = data.substr(0, data.size() - relative.size() - 1);
    EXPECT_EQ(std::vector<std::string>{data},
              InstalledDataFolders(prefix + "/" ZAF_LAYOUT_BINDIR "/zaf"));
}

TEST(ProgramFile, NamesThisVeryProgram)
{
    std::string file = ProgramFile();
    std::string name = "/runner_install_layout_test";
    ASSERT_GT(file.size(), name.size()) << file;
    EXPECT_EQ('/', file[0]) << file;
    EXPECT_EQ(file.size() - name.size(), file.rfind(name)) << file;
}

} // namespace
