// data_path_test.cpp -- relative names the working directory lacks are read from the data places:
// $ZAF_DATA_DIR, $XDG_DATA_HOME/zaf, each of $XDG_DATA_DIRS with /zaf, the installed folders
#include <gtest/gtest.h>

#include <errno.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/winbase.h"

namespace {

// The data places, each with a copy of the file or without; the copy says where it is.
struct DataCase {
    const char *name;
    std::vector<std::string> holding;  // of: cwd own home sys1 sys2 beside built
    const char *winner;                // the place whose copy is read; empty for none
};

void PrintTo(const DataCase &c, std::ostream *out)
{
    *out << c.name;
}

class DataPathTest : public testing::TestWithParam<DataCase> {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/zaf_data_testXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(name));
        root = name;
        for (const char *place :
             {"cwd", "own", "home/zaf", "sys1/zaf", "sys2/zaf", "beside", "built"})
            ASSERT_EQ(0, system(("mkdir -p " + root + "/" + place).c_str()));
        ASSERT_NE(nullptr, getcwd(folder, sizeof folder));
        const char *user = getenv("HOME");
        userHome = user ? user : "";
        ASSERT_EQ(0, chdir((root + "/cwd").c_str()));
        setenv("ZAF_DATA_DIR", (root + "/own").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/home").c_str(), 1);
        // A relative entry is not a data folder and is passed over.
        setenv("XDG_DATA_DIRS", ("share:" + root + "/sys1:" + root + "/sys2").c_str(), 1);
    }
    void TearDown() override
    {
        EXPECT_EQ(0, chdir(folder));
        unsetenv("ZAF_DATA_DIR");
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_DATA_DIRS");
        setenv("HOME", userHome.c_str(), 1);
        InstallHost(Host());
        system(("rm -rf " + root).c_str());
    }

    // Where each place keeps image/x.bmp.
    std::string PlaceOf(const std::string &place)
    {
        if (place == "cwd")
            return root + "/cwd";
        if (place == "home" || place == "sys1" || place == "sys2")
            return root + "/" + place + "/zaf";
        return root + "/" + place;
    }

    // The installed folders as the runner hands them over: beside the program, then built in.
    void Install(const std::vector<std::string> &installed)
    {
        Host host;
        host.kernel.dataDirs = installed;
        InstallHost(host);
    }

    std::string root;
    std::string userHome;
    char folder[4096] = {};
};

TEST_P(DataPathTest, ARelativeNameIsReadFromTheFirstPlaceThatHasIt)
{
    for (const std::string &place : GetParam().holding) {
        std::string dir = PlaceOf(place) + "/image";
        ASSERT_EQ(
            0,
            system(("mkdir -p " + dir + " && printf " + place + " > " + dir + "/x.bmp").c_str()));
    }
    Install({root + "/beside", "", root + "/built"});
    OFSTRUCT info = {};
    testing::internal::CaptureStderr();
    HFILE file = OpenFile("image/x.bmp", &info, OF_READ);
    std::string said = testing::internal::GetCapturedStderr();
    std::string winner = GetParam().winner;
    if (winner.empty()) {
        EXPECT_EQ(HFILE_ERROR, file);
        EXPECT_EQ(ENOENT, info.nErrCode);
        // Every place, in the order tried, and nothing twice.
        EXPECT_EQ("zaf: image/x.bmp is in none of: the working directory, '" + root + "/own', '" +
                      root + "/home/zaf', '" + root + "/sys1/zaf', '" + root + "/sys2/zaf', '" +
                      root + "/beside', '" + root + "/built'\n",
                  said);
        return;
    }
    ASSERT_NE(HFILE_ERROR, file);
    char text[16] = {};
    EXPECT_EQ(winner.size(), _lread(file, text, sizeof text - 1));
    EXPECT_EQ(winner, text);
    EXPECT_EQ(0, _lclose(file));
    EXPECT_EQ("", said);
    std::string opened = winner == "cwd" ? "image/x.bmp" : PlaceOf(winner) + "/image/x.bmp";
    EXPECT_STREQ(opened.c_str(), info.szPathName);
}

INSTANTIATE_TEST_SUITE_P(Places, DataPathTest, testing::Values(
    DataCase{"WorkingDirectoryFirst", {"cwd", "own", "home", "sys1", "built"}, "cwd"},
    DataCase{"ZafDataDirBeforeTheXdgFolders", {"own", "home", "sys1", "built"}, "own"},
    DataCase{"XdgDataHomeBeforeXdgDataDirs", {"home", "sys2", "built"}, "home"},
    DataCase{"XdgDataDirsInTheirOrder", {"sys1", "sys2", "built"}, "sys1"},
    DataCase{"LaterXdgDataDirsEntry", {"sys2", "beside", "built"}, "sys2"},
    DataCase{"BesideTheProgramBeforeTheBuiltInFolder", {"beside", "built"}, "beside"},
    DataCase{"BuiltInFolderLast", {"built"}, "built"},
    DataCase{"NowhereNamesEveryPlaceTried", {}, ""}),
    [](const testing::TestParamInfo<DataCase> &info) { return std::string(info.param.name); });

TEST_F(DataPathTest, UnsetXdgFoldersMeanTheirDefaultsAndAbsoluteNamesAreNotLookedFor)
{
    unsetenv("ZAF_DATA_DIR");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_DIRS");
    setenv("HOME", root.c_str(), 1);
    Install({"/usr/local/share/zaf"});
    OFSTRUCT info = {};
    testing::internal::CaptureStderr();
    EXPECT_EQ(HFILE_ERROR, OpenFile("image/x.bmp", &info, OF_READ));
    EXPECT_EQ(HFILE_ERROR, OpenFile("/nonexistent/image/x.bmp", &info, OF_READ));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ("zaf: image/x.bmp is in none of: the working directory, '" + root +
                  "/.local/share/zaf', '/usr/local/share/zaf', '/usr/share/zaf'\n",
              said);
}

// The XDG base directories must be absolute: a relative XDG_DATA_HOME is not a data home, even
// where it names a folder that has the file, and the default takes its place.
TEST_F(DataPathTest, ARelativeXdgDataHomeIsIgnored)
{
    ASSERT_EQ(0, system(("mkdir -p " + root + "/home/zaf/image && touch " + root +
                         "/home/zaf/image/x.bmp").c_str()));
    unsetenv("ZAF_DATA_DIR");
    unsetenv("XDG_DATA_DIRS");
    setenv("XDG_DATA_HOME", "../home", 1); // from the working directory, root/cwd
    setenv("HOME", root.c_str(), 1);
    Install({root + "/built"});
    OFSTRUCT info = {};
    testing::internal::CaptureStderr();
    EXPECT_EQ(HFILE_ERROR, OpenFile("image/x.bmp", &info, OF_READ));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ("zaf: image/x.bmp is in none of: the working directory, '" + root +
                  "/.local/share/zaf', '/usr/local/share/zaf', '/usr/share/zaf', '" + root +
                  "/built'\n",
              said);
}

// Every missing name was looked for in the same places: they are said once, for the first, and
// again only after the host is handed over anew.
TEST_F(DataPathTest, ThePlacesAreSaidOnceForAllTheNamesMissing)
{
    unsetenv("XDG_DATA_DIRS");
    Install({root + "/built"});
    OFSTRUCT info = {};
    testing::internal::CaptureStderr();
    for (const char *name : {"image/a.bmp", "image/b.bmp", "image/c.bmp"}) {
        EXPECT_EQ(HFILE_ERROR, OpenFile(name, &info, OF_READ)) << name;
        EXPECT_EQ(ENOENT, info.nErrCode) << name;
    }
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, said.find("zaf: image/a.bmp is in none of: the working directory, '")) << said;
    EXPECT_EQ(said.size() - 1, said.find('\n')) << "one line: " << said;
    Install({root + "/built"});
    testing::internal::CaptureStderr();
    EXPECT_EQ(HFILE_ERROR, OpenFile("image/b.bmp", &info, OF_READ));
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, said.find("zaf: image/b.bmp is in none of: ")) << said;
}

// A place from the environment reaches the terminal escaped and cut short, on one line, with
// the reason it could not be looked in when that is not simply a missing file.
TEST_F(DataPathTest, PlacesFromTheEnvironmentAreQuotedEscapedAndCutWithTheirReason)
{
    std::string huge(20000, 'a');
    setenv("ZAF_DATA_DIR", ("/x\n\x1b[2J" + huge).c_str(), 1);
    unsetenv("XDG_DATA_DIRS");
    Install({root + "/built"});
    OFSTRUCT info = {};
    testing::internal::CaptureStderr();
    EXPECT_EQ(HFILE_ERROR, OpenFile("image/x.bmp", &info, OF_READ));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, said.find("zaf: image/x.bmp is in none of: the working directory, "
                            "'/x\\x0A\\x1B[2Jaaaa"))
        << said;
    EXPECT_NE(std::string::npos, said.find("aaa...' (File name too long), '")) << said;
    EXPECT_EQ(said.size() - 1, said.find('\n')) << "one line";
    EXPECT_LT(said.size(), 600u);
}

// A picture that is there but cannot be opened says the system's reason, not that it is
// missing: here no descriptor is left.
TEST_F(DataPathTest, AFileThatCannotBeOpenedSaysWhy)
{
    ASSERT_EQ(0, system(("mkdir -p " + root + "/cwd/image && touch " + root +
                         "/cwd/image/x.bmp && mkdir " + root + "/cwd/image/dir.bmp").c_str()));
    Install({root + "/built"});
    OFSTRUCT info = {};
    struct rlimit before = {};
    getrlimit(RLIMIT_NOFILE, &before);
    struct rlimit none = before;
    none.rlim_cur = 0;
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &none));
    HFILE file = OpenFile("image/x.bmp", &info, OF_READ);
    setrlimit(RLIMIT_NOFILE, &before);
    EXPECT_EQ(HFILE_ERROR, OpenFile("image/dir.bmp", &info, OF_READ));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(HFILE_ERROR, file);
    EXPECT_EQ("zaf: 'image/x.bmp': cannot open: Too many open files\n"
              "zaf: 'image/dir.bmp': cannot open: Is a directory\n",
              said);
}

} // namespace
