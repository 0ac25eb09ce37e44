// startup_test.cpp -- the real program's start-up failures: no display, bad options, bad pictures
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "harness.h"

namespace {

int Lines(const std::string &text)
{
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

TEST(StartUpE2e, WithoutADisplayServerOneLineAndStatusOne)
{
    Game game(nullptr, {});
    EXPECT_EQ(1, game.WaitExit(5000));
    std::string said = game.Stderr();
    EXPECT_EQ(1, Lines(said)) << said;
    EXPECT_NE(std::string::npos, said.find("cannot open the display")) << said;
}

// A display that is named but cannot be reached is named in the one line said about it.
TEST(StartUpE2e, AnUnreachableDisplayIsNamed)
{
    // Without the test process's dummy drivers: the program must meet the display it is given.
    std::string command = std::string("env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER DISPLAY=:59999 ") +
                          ZAF_BINARY + " 2>&1";
    std::string said;
    FILE *out = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, out);
    char buffer[256];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, out))
        said.append(buffer, got);
    int status = pclose(out);
    EXPECT_EQ(1, WEXITSTATUS(status));
    EXPECT_EQ("zaf: cannot open the display ':59999'\n", said);
}

// Set but empty, the driver variable is as good as unset: with no display the run must stop,
// not play on invisibly with no input forever.
TEST(StartUpE2e, AnEmptyVideoDriverIsTakenAsUnset)
{
    std::string err = "/tmp/zaf-e2e-driver-" + std::to_string(getpid()) + ".txt";
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= timeout 10 " +
                          std::string(ZAF_BINARY) + " 2>" + err;
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(1, WEXITSTATUS(status)) << "124 is the timeout: the run went on";
    std::ifstream in(err);
    std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, said.find("cannot open the display")) << said;
    std::remove(err.c_str());
}

// A usage error is the one problem and where to read more, not a page of help that pushes the
// problem off the screen.
TEST(StartUpE2e, BadOptionsAreOneLineAndAPointerToTheHelpWithStatusTwo)
{
    struct {
        std::vector<std::string> args;
        const char *problem;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--screenshot", "x", "a.bmp"}, "--screenshot: 'x' is not a present number (1 or more)"},
        {{"--replay"}, "--replay needs a file name"},
        {{"--headless"}, "--headless needs --replay: with no window and no input the run never "
                         "ends"},
        {{"--screenshot", "3", "a.jpg"}, "--screenshot: 'a.jpg' does not end in .png or .bmp"},
    };
    for (const auto &c : cases) {
        Game game(nullptr, c.args);
        EXPECT_EQ(2, game.WaitExit(5000)) << c.args[0];
        EXPECT_EQ("zaf: " + std::string(c.problem) + "\nTry 'zaf --help'.\n", game.Stderr());
    }
}

// Runs the program through the shell with its output sent where redirect says; the exit status,
// with stderr in *said.
int RunRedirected(const std::string &args, const std::string &redirect, std::string *said)
{
    std::string err = "/tmp/zaf-e2e-out-" + std::to_string(getpid()) + ".txt";
    int status = std::system((std::string(ZAF_BINARY) + " " + args + " " + redirect + " 2>" +
                              err).c_str());
    std::ifstream in(err);
    said->assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(err.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// --help and --version print all they say or fail: a full disk is not a success.
TEST(StartUpE2e, HelpAndVersionSayAFailedWriteToStandardOutputWithStatusOne)
{
    for (const char *option : {"--help", "--version"}) {
        std::string said;
        EXPECT_EQ(1, RunRedirected(option, ">/dev/full", &said)) << option;
        EXPECT_EQ("zaf: cannot write to standard output: No space left on device\n", said)
            << option;
        EXPECT_EQ(0, RunRedirected(option, ">/dev/null", &said)) << option;
        EXPECT_EQ("", said) << option;
    }
}

TEST(StartUpE2e, MalformedDemoNamesFileAndLineWithStatusTwo)
{
    std::string path = "/tmp/zaf-e2e-bad-" + std::to_string(getpid()) + ".dem";
    std::ofstream(path) << "zaf-demo 1\nstart-tick 5\n1 2 3 4\n1 2 3 99\n";
    Game game(nullptr, {"--headless", "--replay", path});
    EXPECT_EQ(2, game.WaitExit(5000));
    EXPECT_EQ("zaf: '" + path + "':4: buttons '99' is not a mask from 0 to 15\n", game.Stderr());
    std::remove(path.c_str());
}

TEST(StartUpE2e, AScreenshotThatWasNotSavedFailsTheRun)
{
    std::string demo = SourceDir() + "/tests/demos/edges.dem";
    std::string said;
    EXPECT_EQ(1,
              RunGame({"--headless", "--replay", demo, "--screenshot", "99999", "/tmp/never.bmp"},
                      10000, &said));
    EXPECT_NE(std::string::npos, said.find("no screenshot '/tmp/never.bmp'")) << said;
    EXPECT_EQ(1,
              RunGame({"--headless", "--replay", demo, "--screenshot", "3", "/nonexistent/x.bmp"},
                      10000, &said));
    EXPECT_NE(std::string::npos, said.find("zaf: cannot save '/nonexistent/x.bmp': ")) << said;
    // A FIFO nobody reads would hold the game at that frame for ever.
    std::string fifo = "/tmp/zaf-e2e-fifo-" + std::to_string(getpid()) + ".bmp";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    EXPECT_EQ(1,
              RunGame({"--headless", "--replay", demo, "--screenshot", "3", fifo}, 10000, &said));
    EXPECT_NE(std::string::npos, said.find(fifo + "': not a regular file")) << said;
    std::remove(fifo.c_str());
    // Nor is a read-only file replaced, as a demo does not replace one.
    std::string kept = "/tmp/zaf-e2e-kept-" + std::to_string(getpid()) + ".png";
    std::ofstream(kept) << "the picture before";
    ASSERT_EQ(0, chmod(kept.c_str(), 0444));
    EXPECT_EQ(1,
              RunGame({"--headless", "--replay", demo, "--screenshot", "3", kept}, 10000, &said));
    EXPECT_NE(std::string::npos, said.find("zaf: cannot save '" + kept + "': cannot replace: "))
        << said;
    std::ifstream in(kept);
    EXPECT_EQ("the picture before",
              std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    std::remove(kept.c_str());
}

TEST(StartUpE2e, MissingAndDamagedPicturesWarnAndTheGameRunsWithThemBlack)
{
    std::string dir = "/tmp/zaf-e2e-pictures-" + std::to_string(getpid());
    std::string copy = "rm -rf " + dir + " && mkdir -p " + dir + " && cp -r " + SourceDir() +
                       "/image " + dir + "/ && rm " + dir + "/image/cursor.bmp && head -c 3000 " +
                       SourceDir() + "/image/prochee/fon_back01.bmp > " + dir +
                       "/image/prochee/fon_back01.bmp";
    ASSERT_EQ(0, std::system(copy.c_str()));
    std::string shot = dir + "/shot.bmp";
    // Replaying an empty demo headless: a few frames, then the program ends by itself.
    std::ofstream(dir + "/empty.dem") << "zaf-demo 1\nstart-tick 1\n";
    Game game(nullptr, {"--headless", "--replay", dir + "/empty.dem", "--screenshot", "1", shot},
              dir);
    EXPECT_EQ(0, game.WaitExit(10000));
    std::string said = game.Stderr();
    // The missing picture also names the places it was looked for; the damaged one was found.
    EXPECT_EQ(3, Lines(said)) << said;
    EXPECT_NE(std::string::npos,
              said.find("image/cursor.bmp is in none of: the working directory, "))
        << said;
    EXPECT_NE(std::string::npos, said.find("cannot read the picture image/cursor.bmp")) << said;
    EXPECT_NE(std::string::npos, said.find("image/prochee/fon_back01.bmp")) << said;

    Picture picture = ReadPicture(shot);
    ASSERT_EQ(1024, picture.width);
    int lit = 0;
    for (int y = 40; y < 740; y++)
        for (int x = 0; x < 1024; x++)
            lit += picture.At(x, y)[0] | picture.At(x, y)[1] | picture.At(x, y)[2] ? 1 : 0;
    EXPECT_EQ(0, lit) << "a background that could not be read is drawn black";
    std::system(("rm -rf " + dir).c_str());
}

} // namespace
