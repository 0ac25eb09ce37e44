// harness.cpp -- Xvfb, the program's process, xdotool, ImageMagick screenshots and pictures
#include "harness.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef ZAF_BINARY
#error "ZAF_BINARY must name the program under test"
#endif

// Blocks only the calling thread; every wait in this harness is built on it.
void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string SourceDir()
{
    // Unset means the tests run from the current folder.
    const char *dir = std::getenv("ZAF_SOURCE_DIR");
    return dir ? dir : ".";
}

static bool keepSettings = false;

// The test process's own settings folder, so that no run reads the user's settings or leaves
// its own for the next; removed when the process ends.
const std::string &ConfigHome()
{
    // Made once per process: after the first call the string is never empty, even when mkdtemp
    // fails and it holds "/nonexistent", so the removal below is registered only once.
    static std::string folder;
    if (folder.empty()) {
        char name[] = "/tmp/zaf-e2e-config-XXXXXX";
        // mkdtemp fills in the XXXXXX of name in place, so name, not the return value, is copied.
        folder = mkdtemp(name) ? name : "/nonexistent";
        std::atexit([] { std::system(("rm -rf " + folder).c_str()); });
    }
    return folder;
}

void KeepSettingsBetweenRuns(bool keep)
{
    keepSettings = keep;
}

// Starts a program in a child process and returns its pid, or -1 if fork fails. If the child
// cannot change to cwd it exits 126; if the program cannot be run it exits 127. Those codes then
// show up as the Game's status.
static pid_t Spawn(const std::vector<std::string> &args, const std::string &display,
                   const std::string &errPath, const std::string &cwd = "",
                   const std::vector<std::string> &env = {})
{
    // Taken before fork, so the folder is made, and its removal registered, in the test process
    // rather than in the child.
    const std::string &configHome = ConfigHome();
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child leads a process group of its own.
    setpgid(0, 0);
    // The program meets the real X server and audio, not the test process's dummy drivers.
    unsetenv("DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    if (!cwd.empty() && chdir(cwd.c_str()) != 0)
        _exit(126);
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    for (const std::string &setting : env) {
        size_t eq = setting.find('=');
        // Each setting is split at its first '=', so "A=b=c" sets A to "b=c".
        setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
    }
    // The program reads nothing and its stdout is thrown away; only stderr can go to a file.
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    int err = errPath.empty() ? devnull : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // _exit rather than exit, so the child never runs the parent's atexit handler, which would
    // delete the shared settings folder.
    _exit(127);
}

// What Xvfb writes to the -displayfd pipe: its display number and a newline, once it listens.
// Empty when it ends first or says nothing within timeoutMs.
static std::string ReadDisplayNumber(int fd, int timeoutMs)
{
    std::string text;
    // One deadline covers all reads, so a slow trickle of bytes cannot stretch the wait beyond
    // timeoutMs.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0)
            return "";
        struct pollfd ready = {fd, POLLIN, 0};
        int polled = poll(&ready, 1, (int)left);
        // A signal cutting poll or read short is retried, not taken as failure.
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return "";
        char chunk[16];
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return "";
        text.append(chunk, (size_t)got);
        size_t end = text.find('\n');
        if (end != std::string::npos) {
            text.resize(end);
            // Up to seven digits and nothing else; a stray or empty line yields "", which the
            // caller treats as a failed start.
            bool digits = !text.empty() && text.size() < 8 &&
                          text.find_first_not_of("0123456789") == std::string::npos;
            return digits ? text : "";
        }
        // No newline within 17 bytes means the pipe is not carrying a display number.
        if (text.size() > 16)
            return "";
    }
}

XServer::XServer(const char *screen)
{
    // Xvfb picks a free display number itself and writes it to the pipe, so the tests never
    // meet a display another program owns, whatever else runs on the machine.
    int pipeFds[2];
    // O_CLOEXEC keeps both ends out of every other child; the writing end alone is then cleared of
    // it so Xvfb inherits it across exec.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    fcntl(pipeFds[1], F_SETFD, 0); // the writing end goes to Xvfb
    pid = Spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", screen,
                 "-noreset", "-nolisten", "tcp"},
                "", "");
    // The parent's copy of the writing end is closed, so read sees end of file once Xvfb exits or
    // closes its end, rather than waiting for the deadline.
    close(pipeFds[1]);
    std::string number = pid > 0 ? ReadDisplayNumber(pipeFds[0], 10000) : "";
    close(pipeFds[0]);
    if (!number.empty()) {
        display = ":" + number;
        // Listening is not the whole start: wait until a client is served.
        for (int i = 0; i < 100; i++) {
            if (RunCommand(*this, "xdpyinfo >/dev/null 2>&1 || "
                                  "xdotool getmouselocation >/dev/null 2>&1") == 0)
                return;
            SleepMs(50);
        }
    }
    // Every failed start ends here: Xvfb is stopped and reaped, and pid is set to -1 so Ready() is
    // false and the destructor does nothing.
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
    display.clear();
}

XServer::~XServer()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

Game::Game(const XServer *server, const std::vector<std::string> &args, const std::string &cwd,
           const std::vector<std::string> &env)
{
    // mkstemp only reserves a unique name; Spawn reopens the file with O_TRUNC in the child.
    char path[] = "/tmp/zaf-e2e-stderr-XXXXXX";
    int fd = mkstemp(path);
    if (fd >= 0)
        close(fd);
    errPath = path;
    // Each start from the defaults, unless the test follows the settings from run to run.
    if (!keepSettings)
        unlink((ConfigHome() + "/zaf/zaf.conf").c_str());
    std::vector<std::string> argv = {ZAF_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    // Without a server the display is "", so Spawn leaves DISPLAY unset.
    pid = Spawn(argv, server ? server->Display() : "", errPath, cwd.empty() ? SourceDir() : cwd,
                env);
}

Game::~Game()
{
    // Running() reaps a program that already ended, so only one still alive is killed and waited
    // for.
    if (Running()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    unlink(errPath.c_str());
}

void Game::Signal(int signal)
{
    // Once the exit has been reaped the pid may belong to another process, so no signal goes out.
    if (Running())
        kill(pid, signal);
}

bool Game::Running()
{
    // status is set only once, when waitpid first reports the exit; later calls answer false from
    // it alone.
    if (pid <= 0 || status != -1)
        return false;
    int raw = 0;
    if (waitpid(pid, &raw, WNOHANG) == pid) {
        // A death by signal is reported as 128 plus its number, the way a shell does: SIGKILL (9)
        // gives 137.
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return false;
    }
    return true;
}

int Game::WaitExit(int ms)
{
    // Checks every 10 ms, ms / 10 + 1 times, so WaitExit(0) still checks once.
    for (int waited = 0; waited <= ms; waited += 10) {
        if (!Running())
            return status;
        SleepMs(10);
    }
    return -1;
}

std::string Game::Stderr() const
{
    std::ifstream in(errPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Companion::Companion(const XServer &server, const std::vector<std::string> &args)
{
    pid = Spawn(args, server.Display(), "");
}

Companion::~Companion()
{
    // A Companion whose fork failed has nothing to stop.
    if (pid <= 0)
        return;
    // evilwm notes SIGTERM and acts on it only at its next X event, which an idle screen may
    // never send: a companion still there after two seconds is killed.
    kill(pid, SIGTERM);
    for (int waited = 0; waited < 2000; waited += 10) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        SleepMs(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::string CommandOutput(const XServer &server, const std::string &command)
{
    // DISPLAY is set inside the shell, so the test process's own environment stays unchanged.
    std::string full = "export DISPLAY=" + server.Display() + "; " + command;
    std::string text;
    if (FILE *out = popen(full.c_str(), "r")) {
        char buffer[256];
        while (size_t got = std::fread(buffer, 1, sizeof buffer, out))
            text.append(buffer, got);
        pclose(out);
    }
    // Only one trailing newline is removed; output ending in "\n\n" keeps one of them.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

int RunCommand(const XServer &server, const std::string &command)
{
    std::string full = "export DISPLAY=" + server.Display() + "; " + command;
    int raw = std::system(full.c_str());
    // A shell killed by a signal, or one that could not start, gives -1.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

Picture Screenshot(const XServer &server)
{
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's shots.
    std::string path = "/tmp/zaf-e2e-shot-" + std::to_string(getpid()) + ".bmp";
    Picture shot;
    // BMP3 with 8-bit TrueColor gives the uncompressed 24-bit BMP that ReadPicture accepts.
    if (RunCommand(server, "import -window root -depth 8 -type TrueColor BMP3:" + path) == 0)
        shot = ReadPicture(path);
    unlink(path.c_str());
    return shot;
}

Picture WaitForSky(const XServer &server, Game &game, int x, int y)
{
    Picture shot;
    // At most 50 shots 100 ms apart; the loop stops early once the game exits, and the returned
    // shot may then be empty or show no sky.
    for (int i = 0; i < 50 && game.Running(); i++) {
        SleepMs(100);
        shot = Screenshot(server);
        if (!shot.Empty() && x < shot.width && y < shot.height && shot.At(x, y)[2] > 0)
            break;
    }
    return shot;
}

static uint32_t Le32(const uint8_t *p)
{
    // p[3] is widened before the shift, since shifting an int left by 24 could overflow its sign
    // bit.
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}

Picture ReadPicture(const std::string &path)
{
    Picture picture;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // 54 bytes is the file header plus the 40-byte info header that the fields read below sit in.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return picture;
    uint32_t offset = Le32(&bytes[10]);
    int width = (int)Le32(&bytes[18]);
    int height = (int)Le32(&bytes[22]);
    int bits = bytes[28] | bytes[29] << 8;
    if (bits != 24 || width <= 0 || height == 0)
        return picture;
    // A positive height means rows are stored bottom row first; a negative one means top down.
    bool bottomUp = height > 0;
    if (!bottomUp)
        height = -height;
    // Rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes, stored as 16.
    size_t rowBytes = ((size_t)width * 3 + 3) & ~(size_t)3;
    if (offset + rowBytes * height > bytes.size())
        return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize((size_t)width * height * 3);
    for (int y = 0; y < height; y++) {
        const uint8_t *row = &bytes[offset + rowBytes * (bottomUp ? height - 1 - y : y)];
        for (int x = 0; x < width; x++) {
            uint8_t *out = &picture.rgb[(size_t)(y * width + x) * 3];
            // BMP stores blue, green, red; the picture keeps red, green, blue.
            out[0] = row[x * 3 + 2];
            out[1] = row[x * 3 + 1];
            out[2] = row[x * 3 + 0];
        }
    }
    return picture;
}

Picture As565(const Picture &picture)
{
    Picture cut = picture;
    for (size_t i = 0; i < cut.rgb.size(); i += 3) {
        // Keeping the top bits drops what a 5-6-5 display loses: 0xFF becomes 0xF8 in red and blue
        // and 0xFC in green.
        cut.rgb[i] &= 0xF8;
        cut.rgb[i + 1] &= 0xFC;
        cut.rgb[i + 2] &= 0xF8;
    }
    return cut;
}

void SavePicture(const Picture &picture, const std::string &path)
{
    std::ofstream out(path, std::ios::binary);
    // Binary PPM: a text header, then the rgb bytes as stored, which already run top row first.
    out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    out.write(reinterpret_cast<const char *>(picture.rgb.data()),
              (std::streamsize)picture.rgb.size());
}

bool Near(const uint8_t *a, const uint8_t *b, int tol)
{
    for (int c = 0; c < 3; c++)
        if (std::abs(a[c] - b[c]) > tol)
            return false;
    return true;
}

double SpriteMatch(const Picture &screen, const Picture &sprite, int sx, int sy, int sw, int sh,
                   int x, int y)
{
    // Only pixels that are both opaque and on screen are counted, so a sprite half off the edge is
    // scored on its visible part.
    int opaque = 0, matched = 0;
    for (int j = 0; j < sh; j++)
        for (int i = 0; i < sw; i++) {
            const uint8_t *s = sprite.At(sx + i, sy + j);
            // A sprite pixel that is black once cut to 5-6-5 counts as transparent and is skipped.
            if ((s[0] & 0xF8) == 0 && (s[1] & 0xFC) == 0 && (s[2] & 0xF8) == 0)
                continue;
            if (x + i < 0 || y + j < 0 || x + i >= screen.width || y + j >= screen.height)
                continue;
            opaque++;
            matched += Near(screen.At(x + i, y + j), s, 12);
        }
    // With nothing opaque on screen the share is 0, not a division by zero.
    return opaque ? (double)matched / opaque : 0.0;
}

int RunGame(const std::vector<std::string> &args, int timeoutMs, std::string *stderrText)
{
    Game game(nullptr, args);
    int status = game.WaitExit(timeoutMs);
    if (stderrText)
        *stderrText = game.Stderr();
    return status;
}

std::string LongDemoText(int frames)
{
    std::string text = "zaf-demo 1\nstart-tick 123456\n";
    for (int i = 0; i < frames; i++) {
        // x runs from -30 to 30 and y from -23 to 23: frame 1 gives x = 37 - 30 = 7 and y = 53 %
        // 47 - 23 = -17.
        int x = (i * 37) % 61 - 30;
        int y = (i * 53) % 47 - 23;
        // The button is down for 40 frames, then up for 80, repeating.
        int buttons = (i / 40) % 3 == 0 ? 1 : 0;
        text += std::to_string(x) + " " + std::to_string(y) + " 0 " + std::to_string(buttons);
        // Frames 0, 97, 194 and so on carry the extra key field, which lengthens those lines.
        if (i % 97 == 0)
            text += " 1E 30";
        text += "\n";
    }
    return text;
}

void SavePng(const Picture &picture, const std::string &path)
{
    std::string ppm = path + ".ppm";
    SavePicture(picture, ppm);
    // The PPM is removed only when convert succeeds, so a failed conversion leaves it in place.
    std::system(("convert " + ppm + " " + path + " && rm -f " + ppm).c_str());
}

static bool InTextArea(int x, int y)
{
    // Two screen corners: the top-left 320 by 30 pixels and everything from (960, 745) on, which
    // on the default 1024x768 screen is 64 by 23.
    return (x < 320 && y < 30) || (x >= 960 && y >= 745);
}

int Differences(const Picture &want, const Picture &got, bool skipText, std::string *where)
{
    if (want.width != got.width || want.height != got.height)
        return want.width * want.height + 1;
    int differ = 0;
    for (int y = 0; y < want.height; y++)
        for (int x = 0; x < want.width; x++) {
            if (skipText && InTextArea(x, y))
                continue;
            // where is written only on the first difference, so it must be non-null whenever the
            // pictures may differ.
            if (std::memcmp(want.At(x, y), got.At(x, y), 3) != 0 && differ++ == 0)
                *where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    return differ;
}

Picture ReadAnyPicture(const std::string &path)
{
    std::string bmp = "/tmp/zaf-e2e-any-" + std::to_string(getpid()) + ".bmp";
    Picture picture;
    // Converting to the same BMP form as screenshots lets ReadPicture decode any format convert
    // reads.
    if (std::system(("convert " + path + " -type TrueColor BMP3:" + bmp).c_str()) == 0)
        picture = ReadPicture(bmp);
    unlink(bmp.c_str());
    return picture;
}
