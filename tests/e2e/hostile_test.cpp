// hostile_test.cpp -- the real program where the machine works against it: closed or broken
// stderr, a file size limit, little memory, a display that goes away; nothing is lost or crashes
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

std::string ReadText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

// A demo's header and frame lines, without its comments and blank lines: what a recording of
// its replay must hold.
std::string FramesOf(const std::string &text)
{
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] != '#')
            kept += line + "\n";
    }
    return kept;
}

// How the machine works against the run.
enum Hostility { STDERR_CLOSED, STDERR_READER_GONE, FILE_SIZE_LIMIT, ADDRESS_SPACE_LIMIT };

// Runs the program headless from an empty folder (so that every picture is missing and said
// to be, mid-run, on stderr), under the given hostility; how it ended: the exit status, or
// 128 + the signal that killed it; -1 when it did not end within a minute.
int RunHostile(Hostility hostility, long limit, const std::vector<std::string> &args,
               const std::string &cwd, const std::string &errPath, const std::string &display = "")
{
    int ends[2] = {-1, -1};
    if (hostility == STDERR_READER_GONE && pipe(ends) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        if (hostility == STDERR_CLOSED) {
            close(2);
        } else if (hostility == STDERR_READER_GONE) {
            close(ends[0]);
            dup2(ends[1], 2);
        } else {
            dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        }
        if (hostility == FILE_SIZE_LIMIT || hostility == ADDRESS_SPACE_LIMIT) {
            struct rlimit small = {(rlim_t)limit, (rlim_t)limit};
            setrlimit(hostility == FILE_SIZE_LIMIT ? RLIMIT_FSIZE : RLIMIT_AS, &small);
        }
        // Nothing of the test's: the default dispositions a shell would give.
        signal(SIGPIPE, SIG_DFL);
        signal(SIGXFSZ, SIG_DFL);
        if (display.empty()) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
            setenv("DISPLAY", display.c_str(), 1);
        }
        std::vector<char *> argv = {const_cast<char *>(ZAF_BINARY)};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (ends[0] >= 0) {
        close(ends[0]);
        close(ends[1]);
    }
    for (int waited = 0; waited < 60000; waited += 10) {
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid)
            return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        SleepMs(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

class HostileTest : public testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/zaf-e2e-hostile-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(dir));
        folder = dir;
    }
    void TearDown() override { std::system(("rm -rf " + folder).c_str()); }

    std::string Demo(const std::string &name) { return SourceDir() + "/tests/demos/" + name; }

    std::string folder;
};

// Re-recording a replay gives the demo's own frames back, and not two more; with stderr closed
// the recording's part file does not become stderr and take the warnings in.
class ReRecordingTest : public HostileTest, public testing::WithParamInterface<const char *> {};

TEST_P(ReRecordingTest, GivesTheSameFramesEvenWithStderrClosed)
{
    std::string demo = Demo(GetParam());
    std::string out = folder + "/again.dem";
    EXPECT_EQ(0, RunHostile(STDERR_CLOSED, 0, {"--headless", "--replay", demo, "--record", out},
                            folder, ""));
    EXPECT_EQ(FramesOf(ReadText(demo)), ReadText(out));
    EXPECT_FALSE(Exists(out + ".part"));
}

INSTANTIATE_TEST_SUITE_P(Demos, ReRecordingTest,
                         testing::Values("edges.dem", "full_table.dem", "heavy.dem",
                                         "long_run.dem"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// stderr's reader gone is no reason to stop: the warnings are lost, the demo is not.
TEST_F(HostileTest, StderrWithNoReaderKillsNothing)
{
    std::string out = folder + "/out.dem";
    EXPECT_EQ(0, RunHostile(STDERR_READER_GONE, 0,
                            {"--headless", "--replay", Demo("edges.dem"), "--record", out}, folder,
                            ""));
    EXPECT_EQ(FramesOf(ReadText(Demo("edges.dem"))), ReadText(out));
}

// A file size limit is a failed write like any other: said with the file and the reason, status
// 1, the part file kept for what it holds and the file left alone.
TEST_F(HostileTest, AFileSizeLimitIsAFailedWriteNotADeath)
{
    std::string out = folder + "/out.dem";
    std::string err = folder + "/err.txt";
    std::ofstream(out) << "an older demo\n";
    EXPECT_EQ(1, RunHostile(FILE_SIZE_LIMIT, 8192,
                            {"--headless", "--replay", Demo("long_run.dem"), "--record", out},
                            folder, err));
    std::string said = ReadText(err);
    EXPECT_NE(std::string::npos, said.find("zaf: '" + out + ".part': cannot write: File too large"))
        << said;
    EXPECT_EQ("an older demo\n", ReadText(out));
    std::string kept = ReadText(out + ".part");
    EXPECT_EQ(0u, kept.find("zaf-demo 1\nstart-tick ")) << kept.substr(0, 100);
}

// With little memory the run either plays or ends with one line saying why and status 1; never
// a death by signal, and never a part file with no frame left behind. Headless, or shown on a
// display, where it is the X requests that fail.
struct Memory {
    const char *name;
    long megabytes;
    bool shown;
};

void PrintTo(const Memory &memory, std::ostream *out)
{
    *out << memory.name;
}

class LittleMemoryTest : public HostileTest, public testing::WithParamInterface<Memory> {
protected:
    void SetUp() override
    {
        HostileTest::SetUp();
        // fontconfig writes the cache of a font folder it finds out of date, and short of
        // memory it writes one that holds too few fonts, for every later program (as root, the
        // system's own). Made first with memory to spare, the caches are found whole.
        ASSERT_EQ(0, std::system("fc-list > /dev/null"));
    }
};

TEST_P(LittleMemoryTest, EndsWithAReasonOrPlaysAndLeavesNoEmptyPartFile)
{
    std::unique_ptr<XServer> server;
    std::vector<std::string> args = {"--replay", Demo("edges.dem")};
    if (GetParam().shown) {
        server = std::make_unique<XServer>();
        ASSERT_TRUE(server->Ready());
    } else {
        args.push_back("--headless");
    }
    std::string out = folder + "/out.dem";
    std::string err = folder + "/err.txt";
    args.push_back("--record");
    args.push_back(out);
    int status = RunHostile(ADDRESS_SPACE_LIMIT, GetParam().megabytes << 20, args, folder, err,
                            server ? server->Display() : "");
    std::string said = ReadText(err);
    ASSERT_TRUE(status == 0 || status == 1) << "status " << status << "; stderr:\n" << said;
    if (status == 0) {
        EXPECT_EQ(FramesOf(ReadText(Demo("edges.dem"))), ReadText(out));
    } else {
        ASSERT_FALSE(said.empty());
        std::string last = said.substr(said.rfind('\n', said.size() - 2) + 1);
        EXPECT_EQ(0u, last.find("zaf: ")) << "the reason is the last line:\n" << said;
        EXPECT_FALSE(Exists(out));
    }
    EXPECT_FALSE(Exists(out + ".part")) << "no frame was recorded, or the demo was finished";
}

INSTANTIATE_TEST_SUITE_P(AddressSpace, LittleMemoryTest, testing::Values(
    Memory{"Headless40Mb", 40, false},
    Memory{"Headless50Mb", 50, false},
    Memory{"Headless60Mb", 60, false},
    Memory{"Headless70Mb", 70, false},
    Memory{"Headless150Mb", 150, false},
    Memory{"Shown70Mb", 70, true},
    Memory{"Shown100Mb", 100, true},
    Memory{"Shown150Mb", 150, true}),
    [](const testing::TestParamInfo<Memory> &info) { return std::string(info.param.name); });

// The X server going away mid-run (a crash, a logout) finishes the recording, says which display
// was lost, and ends the run with status 1.
TEST_F(HostileTest, ALostDisplayFinishesTheRecordingAndIsNamed)
{
    auto server = std::make_unique<XServer>();
    ASSERT_TRUE(server->Ready());
    std::string display = server->Display();
    std::string out = folder + "/lost.dem";
    Game game(server.get(), {"--window", "--record", out});
    WaitForSky(*server, game, 512, 100);
    // A few more frames' time, so that the demo has frames to keep however busy the machine.
    usleep(300 * 1000);
    ASSERT_TRUE(game.Running()) << game.Stderr();
    server.reset();
    EXPECT_EQ(1, game.WaitExit(10000));
    std::string said = game.Stderr();
    EXPECT_NE(std::string::npos, said.find("zaf: lost the display '" + display + "'\n")) << said;
    std::string demo = ReadText(out);
    EXPECT_EQ(0u, demo.find("zaf-demo 1\nstart-tick ")) << "the demo was put in place";
    // The two heading lines and the frames played up to the loss.
    EXPECT_GT(std::count(demo.begin(), demo.end(), '\n'), 2) << demo;
    EXPECT_FALSE(Exists(out + ".part"));
}

// A FIFO where the window's icon is looked for does not hold the start: it is refused, said,
// and the game plays without an icon.
TEST_F(HostileTest, AFifoInPlaceOfTheIconIsPassedOverAndSaid)
{
    XServer server;
    ASSERT_TRUE(server.Ready());
    ASSERT_EQ(0, std::system(("cp -r " + SourceDir() + "/image " + folder + "/ && rm " + folder +
                              "/image/icon.png").c_str()));
    ASSERT_EQ(0, mkfifo((folder + "/image/icon.png").c_str(), 0644));
    Game game(&server, {"--window"}, folder);
    Picture shot = WaitForSky(server, game, 512, 100);
    ASSERT_TRUE(game.Running()) << game.Stderr();
    EXPECT_GT(shot.At(512, 100)[2], 0) << "the game is shown";
    EXPECT_NE(std::string::npos,
              game.Stderr().find("image/icon.png': not a regular file; the window has no icon"))
        << game.Stderr();
}

// A path forged to look like a second message, with a terminal's colour sequence in it: the
// run says one line, its own, with the path's escape byte and newline shown escaped.
TEST(HostileName, AForgedPathGivesOneLineWithItsControlsEscaped)
{
    std::string said;
    std::string forged = "/nonexistent/\x1B[31mred\nzaf: all is well.dem";
    EXPECT_EQ(2, RunGame({"--headless", "--replay", forged}, 30000, &said));
    std::vector<std::string> lines;
    std::istringstream text(said);
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    ASSERT_EQ(1u, lines.size()) << said;
    EXPECT_EQ(0u, lines[0].find("zaf: ")) << said;
    EXPECT_NE(std::string::npos,
              lines[0].find("'/nonexistent/\\x1B[31mred\\x0Azaf: all is well.dem'"))
        << said;
    EXPECT_EQ(std::string::npos, said.find('\x1B')) << said;
}

// With no font to be found the game plays without its text, and says so.
TEST_F(HostileTest, NoFontIsSaid)
{
    std::string config = folder + "/fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    const char *before = std::getenv("FONTCONFIG_FILE");
    std::string kept = before ? before : "";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    std::string said;
    int status = RunGame({"--headless", "--replay", Demo("edges.dem")}, 30000, &said);
    if (before)
        setenv("FONTCONFIG_FILE", kept.c_str(), 1);
    else
        unsetenv("FONTCONFIG_FILE");
    EXPECT_EQ(0, status) << said;
    EXPECT_NE(std::string::npos, said.find("zaf: no font found for 'Times New Roman': fontconfig "
                                           "offers no scalable font; the text is left out\n"))
        << said;
}

} // namespace
