// install_test.cpp -- the installed program: everything lands under the prefix, and the game run
// from another folder finds its pictures beside itself, under any prefix, or through the data
// search path
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "harness.h"

#ifndef ZAF_BUILD_DIR
#error "ZAF_BUILD_DIR must name the build folder to install from"
#endif

namespace {

std::string ReadText(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The layout the install rules give a prefix, as a user's system would see it.
const char *const INSTALLED[] = {
    "bin/zaf",
    "share/zaf/image/cursor.bmp",
    "share/zaf/image/prochee/bum.bmp",
    "share/zaf/image/prochee/fon_back01.bmp",
    "share/zaf/image/prochee/fon_back02.bmp",
    "share/zaf/image/icon.png",
    "share/applications/zaf.desktop",
    "share/icons/hicolor/16x16/apps/zaf.png",
    "share/icons/hicolor/32x32/apps/zaf.png",
    "share/icons/hicolor/48x48/apps/zaf.png",
    "share/icons/hicolor/64x64/apps/zaf.png",
    "share/icons/hicolor/128x128/apps/zaf.png",
    "share/icons/hicolor/256x256/apps/zaf.png",
    "share/metainfo/io.github.zafgame.zaf.metainfo.xml",
    "share/man/man6/zaf.6.gz",
};

// Each test installs into a folder of its own and runs the game from another.
class InstallTest : public testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/zaf-e2e-install-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(name));
        root = name;
        prefix = root + "/prefix";
        elsewhere = root + "/elsewhere";
        program = prefix + "/bin/zaf";
        ASSERT_EQ(0, mkdir(elsewhere.c_str(), 0755));
    }
    void TearDown() override { std::system(("rm -rf " + root).c_str()); }

    // `cmake --install` of the build, with env set before it (e.g. DESTDIR); its exit status.
    int Install(const std::string &env, const std::string &to)
    {
        std::string command = env + " " ZAF_CMAKE " --install " ZAF_BUILD_DIR " --prefix " + to +
                              " > " + root + "/install.log 2>&1";
        return std::system(command.c_str());
    }

    // Runs the installed game (program) headless from the other folder with a clean environment
    // but for env; its stderr goes into *said. The program's own HOME keeps the user's data out.
    int RunInstalled(const std::string &env, const std::vector<std::string> &args,
                     std::string *said)
    {
        std::string command = "cd " + elsewhere + " && env -i PATH=/usr/bin:/bin HOME=" + root +
                              " SDL_AUDIODRIVER=dummy " + env + " " + program;
        for (const std::string &arg : args)
            command += " '" + arg + "'";
        command += " 2> " + root + "/stderr";
        int status = std::system(command.c_str());
        *said = ReadText(root + "/stderr");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string root, prefix, elsewhere;
    std::string program;
};

TEST_F(InstallTest, PutsEverythingUnderThePrefixAndUnderDestDir)
{
    ASSERT_EQ(0, Install("", prefix)) << ReadText(root + "/install.log");
    for (const char *file : INSTALLED) {
        struct stat about = {};
        EXPECT_EQ(0, stat((prefix + "/" + file).c_str(), &about)) << file;
    }
    // A launcher's PATH may not hold the prefix's bin/: the menu entry names the program fully.
    std::string entry = ReadText(prefix + "/share/applications/zaf.desktop");
    EXPECT_NE(std::string::npos, entry.find("\nExec=" + prefix + "/bin/zaf\n")) << entry;
    // With DESTDIR the same files land beneath it and nothing is written outside it.
    std::string staged = root + "/staged";
    ASSERT_EQ(0, Install("DESTDIR=" + staged, "/opt/zaf-test")) << ReadText(root + "/install.log");
    for (const char *file : INSTALLED)
        EXPECT_EQ(0, access((staged + "/opt/zaf-test/" + file).c_str(), F_OK)) << file;
    EXPECT_NE(std::string::npos, ReadText(staged + "/opt/zaf-test/share/applications/zaf.desktop")
                                     .find("\nExec=/opt/zaf-test/bin/zaf\n"));
    EXPECT_NE(0, access("/opt/zaf-test", F_OK));
    FILE *found =
        popen(("cd " + staged + " && find . -type f | grep -v '^./opt/zaf-test/'").c_str(), "r");
    char line[512] = "";
    EXPECT_EQ(nullptr, fgets(line, sizeof line, found)) << "outside the prefix: " << line;
    pclose(found);
}

// How the installed files are laid out for the run.
enum Layout {
    PREFIX_LAYOUT, // as `cmake --install --prefix` puts them: bin/zaf and share/zaf
    DEBIAN_LAYOUT, // as Debian keeps games: /usr/games/zaf and /usr/share/games/zaf
};

struct DataPlace {
    const char *name;
    Layout layout;
    // The environment that leads the game to the installed pictures (PREFIX is replaced);
    // empty: none, the game finds them beside itself.
    const char *env;
};

void PrintTo(const DataPlace &place, std::ostream *out)
{
    *out << place.name;
}

class InstalledGame : public InstallTest, public testing::WithParamInterface<DataPlace> {
protected:
    // Installs the build laid out as asked; program and prefix then name where it went. The
    // Debian layout is staged under DESTDIR with the prefix /usr, and moved into the folders
    // the package uses, as no root is needed for that.
    void InstallAs(Layout layout)
    {
        if (layout == PREFIX_LAYOUT) {
            ASSERT_EQ(0, Install("", prefix)) << ReadText(root + "/install.log");
            return;
        }
        std::string staged = root + "/deb";
        ASSERT_EQ(0, Install("DESTDIR=" + staged, "/usr")) << ReadText(root + "/install.log");
        prefix = staged + "/usr";
        ASSERT_EQ(0, std::system(("mkdir -p " + prefix + "/games " + prefix + "/share/games && mv " +
                                  prefix + "/bin/zaf " + prefix + "/games/zaf && mv " + prefix +
                                  "/share/zaf " + prefix + "/share/games/zaf && rmdir " + prefix +
                                  "/bin")
                                     .c_str()));
        program = prefix + "/games/zaf";
    }
};

TEST_P(InstalledGame, ReplaysFromAnotherFolderToTheKeptPictures)
{
    ASSERT_NO_FATAL_FAILURE(InstallAs(GetParam().layout));
    std::string env = GetParam().env;
    size_t at = env.find("PREFIX");
    if (at != std::string::npos)
        env.replace(at, 6, prefix);
    // With no environment the system's data folders are looked in before the program's own:
    // a copy there would answer for it.
    for (const char *system : {"/usr/local/share/zaf", "/usr/share/zaf"})
        if (env.empty() && access(system, F_OK) == 0)
            GTEST_SKIP() << system << " holds a copy of the game's data";
    // A relative screenshot name means the folder the game was started from.
    std::string said;
    ASSERT_EQ(0, RunInstalled(env,
                              {"--headless", "--replay", SourceDir() + "/tests/demos/edges.dem",
                               "--screenshot", "90", "shot.bmp"},
                              &said))
        << said;
    EXPECT_EQ("", said);
    Picture got = ReadPicture(elsewhere + "/shot.bmp");
    Picture want = ReadAnyPicture(SourceDir() + "/tests/golden/edges-90.png");
    ASSERT_EQ(1024, got.width) << "no screenshot in the folder the game was started from";
    std::string where;
    EXPECT_EQ(0, Differences(want, got, true, &where)) << "first at " << where;
}

INSTANTIATE_TEST_SUITE_P(Found, InstalledGame, testing::Values(
    DataPlace{"BesideTheProgramUnderAnyPrefix", PREFIX_LAYOUT, ""},
    DataPlace{"BesideTheProgramInDebiansLayout", DEBIAN_LAYOUT, ""},
    DataPlace{"ThroughXdgDataDirs", PREFIX_LAYOUT, "XDG_DATA_DIRS=/nonexistent:PREFIX/share"},
    DataPlace{"ThroughXdgDataHome", PREFIX_LAYOUT, "XDG_DATA_HOME=PREFIX/share"},
    DataPlace{"ThroughZafDataDir", PREFIX_LAYOUT, "ZAF_DATA_DIR=PREFIX/share/zaf"}),
    [](const testing::TestParamInfo<DataPlace> &info) { return std::string(info.param.name); });

TEST_F(InstallTest, PicturesFoundNowhereNameEveryPlaceTriedOnce)
{
    ASSERT_EQ(0, Install("", prefix)) << ReadText(root + "/install.log");
    ASSERT_EQ(0, std::system(("rm -r " + prefix + "/share/zaf/image").c_str()));
    std::string said;
    std::string demo = root + "/empty.dem";
    std::ofstream(demo) << "zaf-demo 1\nstart-tick 1\n";
    // The pictures are gone from beside the program, and the folder compiled in is not this
    // prefix: the game finds none, says once where it looked, and plays on with them black.
    ASSERT_EQ(0,
              RunInstalled("ZAF_DATA_DIR=" + root + "/none XDG_DATA_DIRS=/nonexistent/a:relative",
                           {"--headless", "--replay", demo}, &said))
        << said;
    EXPECT_NE(std::string::npos,
              said.find("zaf: image/cursor.bmp is in none of: the working directory, '" + root +
                        "/none', '" + root + "/.local/share/zaf', '/nonexistent/a/zaf', '" +
                        prefix + "/share/zaf', '" ZAF_DATA_DIR "'\n"))
        << said;
    EXPECT_EQ(said.find(" is in none of: "), said.rfind(" is in none of: ")) << "one line: " << said;
    EXPECT_NE(std::string::npos,
              said.find("zaf: warning: cannot read the picture image/prochee/fon_back02.bmp"))
        << said;
}

} // namespace
