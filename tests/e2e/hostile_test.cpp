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
#include <functional>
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

// Starts the program in cwd as a shell would: stdin and stdout on /dev/null, the default
// disposition of every signal the test process may have changed, and none blocked; headless
// unless a display is named. inChild then sets up what the case needs. The process id.
pid_t Launch(const std::vector<std::string> &args, const std::string &cwd,
             const std::string &display, const std::function<void()> &inChild)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (chdir(cwd.c_str()) != 0)
        _exit(126);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    for (int sig : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (display.empty()) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
        setenv("DISPLAY", display.c_str(), 1);
    }
    inChild();
    std::vector<char *> argv = {const_cast<char *>(ZAF_BINARY)};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// How the program ended: its exit status, or 128 + the signal that killed it; -1 when it did
// not end within ms (it is then killed).
int AwaitEnd(pid_t pid, int ms)
{
    if (pid < 0)
        return -1;
    for (int waited = 0; waited < ms; waited += 10) {
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid)
            return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        SleepMs(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// Sends stderr to the file at path.
void StderrTo(const std::string &path)
{
    dup2(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
}

// Runs the program headless from an empty folder (so that every picture is missing and said
// to be, mid-run, on stderr), under the given hostility; how it ended: the exit status, or
// 128 + the signal that killed it; -1 when it did not end within a minute.
int RunHostile(Hostility hostility, long limit, const std::vector<std::string> &args,
               const std::string &cwd, const std::string &errPath, const std::string &display = "")
{
    int ends[2] = {-1, -1};
    if (hostility == STDERR_READER_GONE && pipe(ends) != 0)
        return -1;
    pid_t pid = Launch(args, cwd, display, [&] {
        if (hostility == STDERR_CLOSED) {
            close(2);
        } else if (hostility == STDERR_READER_GONE) {
            close(ends[0]);
            dup2(ends[1], 2);
        } else {
            StderrTo(errPath);
        }
        if (hostility == FILE_SIZE_LIMIT || hostility == ADDRESS_SPACE_LIMIT) {
            struct rlimit small = {(rlim_t)limit, (rlim_t)limit};
            setrlimit(hostility == FILE_SIZE_LIMIT ? RLIMIT_FSIZE : RLIMIT_AS, &small);
        }
    });
    if (ends[0] >= 0) {
        close(ends[0]);
        close(ends[1]);
    }
    return AwaitEnd(pid, 60000);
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
// a death by signal, and never a part file with no frame left behind. A screenshot that memory
// does not suffice for is said, by name, and the run goes on. Headless, or shown on a display,
// where it is the X requests that fail.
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

// A picture saved whole: the format's signature first, and the whole of its last part.
bool WholePicture(const std::string &path)
{
    std::string bytes = ReadText(path);
    if (path.substr(path.size() - 4) == ".bmp")
        return bytes.compare(0, 2, "BM") == 0 && bytes.size() == 54 + 1024 * 768 * 3;
    const std::string end("IEND\xAE\x42\x60\x82", 8);
    return bytes.compare(0, 4, "\x89PNG") == 0 && bytes.size() > end.size() &&
           bytes.compare(bytes.size() - end.size(), end.size(), end) == 0;
}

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
    std::vector<std::string> shots = {folder + "/shot.png", folder + "/shot.bmp"};
    args.insert(args.end(), {"--record", out, "--screenshot", "5", shots[0], "--screenshot", "6",
                             shots[1]});
    int status = RunHostile(ADDRESS_SPACE_LIMIT, GetParam().megabytes << 20, args, folder, err,
                            server ? server->Display() : "");
    std::string said = ReadText(err);
    ASSERT_TRUE(status == 0 || status == 1) << "status " << status << "; stderr:\n" << said;
    if (status == 1) {
        ASSERT_FALSE(said.empty());
        std::string last = said.substr(said.rfind('\n', said.size() - 2) + 1);
        EXPECT_EQ(0u, last.find("zaf: ")) << "the reason is the last line:\n" << said;
    }
    // A demo put in place is the whole game: the run went on past a screenshot not saved.
    if (status == 0 || Exists(out)) {
        EXPECT_EQ(FramesOf(ReadText(Demo("edges.dem"))), ReadText(out)) << said;
    }
    EXPECT_FALSE(Exists(out + ".part")) << "no frame was recorded, or the demo was finished";
    for (const std::string &shot : shots) {
        if (Exists(shot)) {
            EXPECT_TRUE(WholePicture(shot)) << shot;
            continue;
        }
        EXPECT_EQ(1, status) << shot << " is missing; stderr:\n" << said;
        std::string named = "'" + shot + "'";
        EXPECT_TRUE(said.find("zaf: cannot save " + named + ": out of memory\n") !=
                        std::string::npos ||
                    said.find("zaf: no screenshot " + named) != std::string::npos)
            << "a picture not saved is named, and why; stderr:\n" << said;
    }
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

// One recorder a file: of two runs recording to one file a moment apart, the one that comes
// second is refused, saying why, while the first runs, and the first's demo is put in place
// whole. Started at the same moment, either may be the first.
TEST_F(HostileTest, OfTwoRunsRecordingOneFileTheSecondIsRefusedAndTheFirstKeepsItsDemo)
{
    std::string replays[2] = {folder + "/long.dem", Demo("heavy.dem")};
    std::ofstream(replays[0]) << LongDemoText(6000);
    std::string out = folder + "/out.dem";
    std::string errs[2] = {folder + "/first.txt", folder + "/second.txt"};
    for (int delay : {0, 20, 50, 150}) {
        std::remove(out.c_str());
        pid_t pids[2];
        for (int i = 0; i < 2; i++) {
            if (i == 1)
                SleepMs(delay);
            pids[i] = Launch({"--headless", "--replay", replays[i], "--record", out}, folder, "",
                             [&] { StderrTo(errs[i]); });
        }
        int status[2] = {AwaitEnd(pids[0], 60000), AwaitEnd(pids[1], 60000)};
        int refused = status[0] == 2 ? 0 : 1;
        int kept = 1 - refused;
        EXPECT_EQ(2, status[refused]) << "started " << delay << " ms apart";
        EXPECT_EQ(0, status[kept]) << ReadText(errs[kept]);
        EXPECT_EQ("zaf: another run is recording to '" + out + "' (into '" + out +
                      ".part'); wait for it to end or record to another file\n",
                  ReadText(errs[refused]));
        EXPECT_TRUE(FramesOf(ReadText(replays[kept])) == ReadText(out))
            << "the demo in place is not the whole of the kept run's; started " << delay
            << " ms apart";
        EXPECT_FALSE(Exists(out + ".part"));
    }
}

// Whether the program has begun its own steps: the first of them readies the process, which
// ignores SIGPIPE from then on (its SigIgn in /proc), and Launch left it at the default.
bool HasBegun(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 7, "SigIgn:") == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGPIPE - 1)) & 1;
    return false;
}

struct StartUpSignal {
    const char *name;
    int signal;
    bool shown;
};

void PrintTo(const StartUpSignal &end, std::ostream *out)
{
    *out << end.name;
}

class StartUpSignalTest : public HostileTest, public testing::WithParamInterface<StartUpSignal> {
};

// An end signal at any moment of start-up, from the program's first step on, ends the run as one
// later does, through its loop, or before anything was written: never a death by the signal, and
// never a part file that does not replay. Sent at launch, before the program has taken a step of
// its own (its libraries still loading), the signal may kill it, but leaves nothing.
// Headless, a long replay recorded; shown, live play recorded in a window on a display.
TEST_P(StartUpSignalTest, EndsTheRunCleanlyOrLeavesNothing)
{
    const int sig = GetParam().signal;
    std::unique_ptr<XServer> server;
    if (GetParam().shown) {
        server = std::make_unique<XServer>();
        ASSERT_TRUE(server->Ready());
    }
    std::string replay = folder + "/long.dem";
    std::ofstream(replay) << LongDemoText(6000);
    const int AT_LAUNCH = -1;
    for (int delay : {AT_LAUNCH, 0, 1, 2, 5, 10, 20, 40, 80, 160, 320}) {
        std::string moment = delay == AT_LAUNCH
                                 ? std::string("at launch")
                                 : std::to_string(delay) + " ms after its first step";
        std::string out = folder + "/out" + std::to_string(delay + 1) + ".dem";
        std::string part = out + ".part";
        std::string err = folder + "/err.txt";
        std::vector<std::string> args = {"--record", out};
        if (server)
            args.push_back("--window");
        else
            args.insert(args.end(), {"--headless", "--replay", replay});
        pid_t pid = Launch(args, folder, server ? server->Display() : "", [&] { StderrTo(err); });
        ASSERT_GT(pid, 0);
        if (delay != AT_LAUNCH) {
            for (int i = 0; i < 50000 && !HasBegun(pid); i++)
                usleep(200);
            SleepMs(delay);
        }
        kill(pid, sig);
        int status = AwaitEnd(pid, 30000);
        if (delay == AT_LAUNCH && status == 128 + sig) {
            EXPECT_FALSE(Exists(out)) << moment;
            EXPECT_FALSE(Exists(part)) << moment;
            continue;
        }
        EXPECT_EQ(0, status) << moment << "; stderr:\n" << ReadText(err);
        for (const std::string &left : {out, part}) {
            if (!Exists(left))
                continue;
            std::string said = folder + "/replay.txt";
            EXPECT_EQ(0, AwaitEnd(Launch({"--headless", "--replay", left}, folder, "",
                                         [&] { StderrTo(said); }),
                                  60000))
                << left << " left " << moment << " does not replay:\n" << ReadText(said);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, StartUpSignalTest, testing::Values(
    StartUpSignal{"InterruptHeadless", SIGINT, false},
    StartUpSignal{"TerminateHeadless", SIGTERM, false},
    StartUpSignal{"HangUpHeadless", SIGHUP, false},
    StartUpSignal{"QuitHeadless", SIGQUIT, false},
    StartUpSignal{"InterruptShown", SIGINT, true},
    StartUpSignal{"TerminateShown", SIGTERM, true},
    StartUpSignal{"HangUpShown", SIGHUP, true},
    StartUpSignal{"QuitShown", SIGQUIT, true}),
    [](const testing::TestParamInfo<StartUpSignal> &info) { return std::string(info.param.name); });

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
