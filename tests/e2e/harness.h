// harness.h -- runs the real program under Xvfb, drives it with xdotool and reads screenshots
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// A picture as 8-bit red, green, blue triples, row by row from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool Empty() const { return rgb.empty(); }
    const uint8_t *At(int x, int y) const { return &rgb[(size_t)(y * width + x) * 3]; }
};

// An Xvfb server on a display number of its own, stopped when the object goes.
class XServer {
public:
    explicit XServer(const char *screen = "1024x768x24");
    ~XServer();
    bool Ready() const { return pid > 0; }
    const std::string &Display() const { return display; }

private:
    pid_t pid = -1;
    std::string display;
};

// The program, started from the source folder; stderr is kept in a file.
class Game {
public:
    // With no server the program runs with no DISPLAY at all; cwd defaults to the source folder.
    // env: NAME=value settings added to the program's environment.
    Game(const XServer *server, const std::vector<std::string> &args, const std::string &cwd = "",
         const std::vector<std::string> &env = {});
    ~Game();
    bool Running();
    void Signal(int signal);
    // Waits up to ms for the program to end; its exit status, or -1 if still running.
    int WaitExit(int ms);
    std::string Stderr() const;

private:
    pid_t pid = -1;
    int status = -1;
    std::string errPath;
};

// Another program on the server (a window manager, a window to focus), stopped when the object
// goes.
class Companion {
public:
    Companion(const XServer &server, const std::vector<std::string> &args);
    ~Companion();

private:
    pid_t pid = -1;
};

// The settings folder every program started here is given as $XDG_CONFIG_HOME; each Game
// starts without a settings file unless KeepSettingsBetweenRuns(true) (a test that sets it
// sets it back).
const std::string &ConfigHome();
void KeepSettingsBetweenRuns(bool keep);

// Runs a shell command with DISPLAY set; its exit status.
int RunCommand(const XServer &server, const std::string &command);
// Runs a shell command with DISPLAY set; what it printed, without the last newline.
std::string CommandOutput(const XServer &server, const std::string &command);
Picture Screenshot(const XServer &server);
// Screenshots until the pixel at (x, y) has some blue (the game's sky), up to five seconds;
// the last one taken.
Picture WaitForSky(const XServer &server, Game &game, int x, int y);
// Reads an uncompressed 24-bit bottom-up BMP, as the program's screenshots and pictures are.
Picture ReadPicture(const std::string &path);
// The picture as the game shows it: each channel cut to 5 or 6 bits, as a 16-bit display does.
Picture As565(const Picture &picture);
void SavePicture(const Picture &picture, const std::string &path);

// Runs the program to its end with a timeout; its exit status, or -1 on timeout.
int RunGame(const std::vector<std::string> &args, int timeoutMs, std::string *stderrText = nullptr);
// Writes the picture as PNG (through ImageMagick), for a person to look at after a failure.
void SavePng(const Picture &picture, const std::string &path);
// Reads any picture ImageMagick reads (PNG for the kept expectations).
Picture ReadAnyPicture(const std::string &path);

// Pixels that differ, leaving out the overlay's text when skipText (the system's font draws it,
// and its glyphs may change with its version); the first one found goes into *where.
int Differences(const Picture &want, const Picture &got, bool skipText, std::string *where);
// Whether two colours agree within tol on every channel.
bool Near(const uint8_t *a, const uint8_t *b, int tol);
// Of the pixels of sprite (black ones left out) placed at (x, y), the share the screen shows.
double SpriteMatch(const Picture &screen, const Picture &sprite, int sx, int sy, int sw, int sh,
                   int x, int y);
// A demo of the given number of frames as a long game writes it, its lines of differing
// lengths (the mouse going round, the button held in stretches, keys now and then, never Escape
// or left Alt); past a few thousand frames it is longer than one read of the demo reader.
std::string LongDemoText(int frames);
void SleepMs(int ms);
std::string SourceDir();
