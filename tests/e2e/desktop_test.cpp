// desktop_test.cpp -- the real program among other windows: a window manager (evilwm) and a
// window to switch to (xlogo); focus, holding the mouse, the window's place, size and icon
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

struct Geometry {
    int x = -1, y = -1, width = 0, height = 0;
    bool operator==(const Geometry &o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

std::ostream &operator<<(std::ostream &out, const Geometry &g)
{
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

// One demo frame as the recording wrote it: what the game read.
struct Seen {
    int buttons = 0;
    bool keyA = false;
};

std::vector<Seen> ReadDemoFrames(const std::string &path)
{
    std::vector<Seen> frames;
    std::ifstream in(path);
    std::string line;
    for (int n = 0; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || n++ < 2)
            continue;
        std::istringstream words(line);
        Seen seen;
        std::string word;
        int dx, dy, dz;
        words >> dx >> dy >> dz >> seen.buttons;
        while (words >> word)
            seen.keyA |= word == "1E";
        frames.push_back(seen);
    }
    return frames;
}

class DesktopTest : public testing::Test {
protected:
    // Big enough for a 1024x768 window with room beside it for the other window.
    explicit DesktopTest(const char *screen = "1600x1000x24") : server(screen) {}

    void SetUp() override
    {
        ASSERT_TRUE(server.Ready()) << "Xvfb did not start";
        manager.reset(new Companion(server, {"evilwm"}));
        other.reset(new Companion(server, {"xlogo", "-geometry", "150x150+1400+20"}));
        logo = CommandOutput(server, "timeout 10 xdotool search --sync --class xlogo | head -n 1");
        ASSERT_FALSE(logo.empty()) << "xlogo did not appear";
        cursor = As565(ReadPicture(SourceDir() + "/image/cursor.bmp"));
        ASSERT_FALSE(cursor.Empty());
        dir = "/tmp/zaf-e2e-desktop-" + std::to_string(getpid());
        std::system(("mkdir -p " + dir).c_str());
        demoPath = dir + "/seen.dem";
    }

    void TearDown() override
    {
        KeepSettingsBetweenRuns(false);
        std::system(("rm -rf " + dir).c_str());
    }

    // Waits for the program's window to be shown; its place, with its id in windowId. Empty
    // when it never came.
    Geometry WaitForWindow(Game &game)
    {
        for (int i = 0; i < 100 && game.Running(); i++) {
            SleepMs(100);
            windowId = CommandOutput(
                server, "xdotool search --onlyvisible --name '^ZAF$' 2>/dev/null | tail -n 1");
            Geometry g = windowId.empty() ? Geometry() : WindowGeometry(windowId);
            if (g.width > 0)
                return g;
        }
        return Geometry();
    }

    // Waits for the program's window and its first pictures; the window's place, its id in
    // windowId. An empty geometry when they never came. The window is looked for again each
    // time: SDL may make its X window anew when the renderer wants another kind.
    Geometry Start(Game &game)
    {
        for (int i = 0; i < 100 && game.Running(); i++) {
            SleepMs(100);
            windowId = CommandOutput(
                server, "xdotool search --onlyvisible --name '^ZAF$' 2>/dev/null | tail -n 1");
            if (windowId.empty())
                continue;
            Geometry g = WindowGeometry(windowId);
            Picture shot = Screenshot(server);
            if (!shot.Empty() && g.width > 0 && CursorAt(shot, g, 512, 384) > 0.9)
                return g;
        }
        ADD_FAILURE() << "the game never showed its cursor; stderr: " << game.Stderr();
        return Geometry();
    }

    // The window manager's frame around the window id: its outer corner, and its inside's size.
    Geometry FrameGeometry(const std::string &id)
    {
        std::string parent = CommandOutput(
            server, "xwininfo -tree -id " + id +
                        " | sed -n 's/.*Parent window id: \\(0x[0-9a-f]*\\).*/\\1/p'");
        Geometry g;
        std::istringstream info(CommandOutput(server, "xwininfo -id " + parent));
        for (std::string line; std::getline(info, line);) {
            size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            int value = std::atoi(line.c_str() + colon + 1);
            if (line.find("Absolute upper-left X") != std::string::npos)
                g.x = value;
            else if (line.find("Absolute upper-left Y") != std::string::npos)
                g.y = value;
            else if (line.find("  Width") == 0)
                g.width = value;
            else if (line.find("  Height") == 0)
                g.height = value;
        }
        return g;
    }

    // Writes the settings file the next game reads, and keeps it between runs.
    void PutSettings(const std::string &text)
    {
        KeepSettingsBetweenRuns(true);
        std::system(("mkdir -p " + ConfigHome() + "/zaf").c_str());
        std::ofstream(ConfigHome() + "/zaf/zaf.conf") << text;
    }

    std::string SettingsText()
    {
        std::ifstream file(ConfigHome() + "/zaf/zaf.conf");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The window's place as the settings file keeps it: "x = X, y = Y".
    std::string KeptPlace()
    {
        std::string text = SettingsText();
        size_t x = text.find("\nx = "), y = text.find("\ny = ");
        if (x == std::string::npos || y == std::string::npos)
            return "none";
        return text.substr(x + 1, text.find('\n', x + 1) - x - 1) + ", " +
               text.substr(y + 1, text.find('\n', y + 1) - y - 1);
    }

    // Presses F11 in the game's window, looked for again first: SDL may have made it anew since.
    void PressF11(Game &game)
    {
        WaitForWindow(game);
        Run("xdotool windowfocus --sync " + windowId + " key F11");
        SleepMs(800);
    }

    // Ends the game as a player does: Escape in its window, looked for again first.
    void PressEscape(Game &game)
    {
        WaitForWindow(game);
        Run("xdotool windowfocus --sync " + windowId + " key Escape");
    }

    Geometry WindowGeometry(const std::string &id)
    {
        Geometry g;
        std::istringstream shell(
            CommandOutput(server, "xdotool getwindowgeometry --shell " + id + " 2>/dev/null"));
        for (std::string line; std::getline(shell, line);) {
            size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            std::string name = line.substr(0, eq);
            int value = std::atoi(line.c_str() + eq + 1);
            if (name == "X")
                g.x = value;
            else if (name == "Y")
                g.y = value;
            else if (name == "WIDTH")
                g.width = value;
            else if (name == "HEIGHT")
                g.height = value;
        }
        return g;
    }

    // The game's cursor at (x, y) of its 1024x768 picture, shown unscaled in the window g.
    double CursorAt(const Picture &shot, const Geometry &g, int x, int y)
    {
        return std::max(SpriteMatch(shot, cursor, 0, 0, 16, 16, g.x + x, g.y + y),
                        SpriteMatch(shot, cursor, 16, 0, 16, 16, g.x + x, g.y + y));
    }

    void Run(const std::string &command) { ASSERT_EQ(0, RunCommand(server, command)) << command; }

    // The xdotool command that puts the pointer at (x, y) of the window g.
    static std::string PointerTo(const Geometry &g, int x, int y)
    {
        return "xdotool mousemove " + std::to_string(g.x + x) + " " + std::to_string(g.y + y);
    }

    // Ends a game started with --record on demoPath, and reads what it saw, frame by frame.
    std::vector<Seen> EndAndReadDemo(Game &game)
    {
        game.Signal(SIGTERM);
        EXPECT_EQ(0, game.WaitExit(3000)) << game.Stderr();
        return ReadDemoFrames(demoPath);
    }

    std::string demoPath;
    std::string windowId;

    XServer server;
    std::unique_ptr<Companion> manager;
    std::unique_ptr<Companion> other;
    std::string logo;
    Picture cursor;
    std::string dir;
};

// A button and a key pressed in the game and released in another window: their releases go
// there, and the game must not go on seeing them held.
TEST_F(DesktopTest, ButtonAndKeyReleasedInAnotherWindowDoNotStayHeld)
{
    Game game(&server, {"--window", "--record", demoPath});
    Geometry g = Start(game);
    ASSERT_GT(g.width, 0);
    Run(PointerTo(g, 512, 384) + " click 1");
    SleepMs(300);
    Run("xdotool keydown a mousedown 1");
    SleepMs(600);
    Run("xdotool windowfocus --sync " + logo);
    SleepMs(300);
    Run("xdotool mousemove 1475 95 mouseup 1 keyup a");
    SleepMs(1200);

    std::vector<Seen> frames = EndAndReadDemo(game);
    ASSERT_GT(frames.size(), 40u);
    bool sawBoth = false;
    for (const Seen &seen : frames)
        sawBoth |= (seen.buttons & 1) && seen.keyA;
    EXPECT_TRUE(sawBoth) << "the game saw the button and the key held";
    // The last 25 frames: the focus had gone well before them.
    int buttonHeld = 0, keyHeld = 0;
    for (size_t i = frames.size() - 25; i < frames.size(); i++) {
        buttonHeld += frames[i].buttons != 0;
        keyHeld += frames[i].keyA;
    }
    EXPECT_EQ(0, buttonHeld) << "frames of the last 25 with a button held";
    EXPECT_EQ(0, keyHeld) << "frames of the last 25 with the key held";
}

// In a window the mouse is the game's only after a click into it, which fires nothing, and is
// let go with the focus: then the pointer is free and the game's cursor stays where it was.
TEST_F(DesktopTest, AWindowTakesTheMouseOnAClickAndLetsItGoWithTheFocus)
{
    Game game(&server, {"--window", "--record", demoPath});
    Geometry g = Start(game);
    ASSERT_GT(g.width, 0);

    Run(PointerTo(g, 300, 300) + " sleep 0.2 mousemove_relative -- 60 40");
    SleepMs(400);
    EXPECT_GT(CursorAt(Screenshot(server), g, 512, 384), 0.9) << "not held before the click";

    // Held for some frames: a button read from the device as the mouse is taken would show
    // in them, where a quick click's release could hide it.
    Run("xdotool mousedown 1");
    SleepMs(300);
    Run("xdotool mouseup 1");
    SleepMs(300);
    Run("xdotool mousemove_relative -- 100 50");
    SleepMs(400);
    EXPECT_GT(CursorAt(Screenshot(server), g, 612, 434), 0.9) << "held after the click";

    Run("xdotool windowfocus --sync " + logo);
    SleepMs(300);
    Run("xdotool mousemove 1500 900");
    EXPECT_EQ("1500 900", CommandOutput(server, "xdotool getmouselocation | "
                                                "sed 's/x:\\([0-9]*\\) y:\\([0-9]*\\).*/\\1 \\2/'"))
        << "the pointer goes where it is sent, outside the game's window";
    Run(PointerTo(g, 200, 200) + " sleep 0.2 mousemove_relative -- 80 80");
    SleepMs(400);
    EXPECT_GT(CursorAt(Screenshot(server), g, 612, 434), 0.9) << "let go with the focus";

    for (const Seen &seen : EndAndReadDemo(game))
        ASSERT_EQ(0, seen.buttons) << "the click that took the mouse is not the game's";
}

// Where the focus stays with another window, a click into the game's window leaves the mouse
// free: taken, it would follow the pointer over the focused window, and Ctrl+F10 would go there.
TEST_F(DesktopTest, AClickWithoutTheFocusTakesNothing)
{
    Game game(&server, {"--window", "--record", demoPath});
    Geometry g = Start(game);
    ASSERT_GT(g.width, 0);
    Run(PointerTo(g, 300, 300) + " sleep 0.3");
    Run("xdotool windowfocus --sync " + logo + " sleep 0.3 click 1 sleep 0.3"
        " mousemove_relative -- 100 50 sleep 0.4");
    EXPECT_GT(CursorAt(Screenshot(server), g, 512, 384), 0.9) << "taken without the focus";
    long pressed = 0;
    for (const Seen &seen : EndAndReadDemo(game))
        pressed += seen.buttons;
    EXPECT_EQ(0, pressed) << "a button reached the game";
}

// The settings file keeps the window as it was left: the next start, without options, comes
// back as a window at that size and place.
TEST_F(DesktopTest, AWindowResizedAndLeftComesBackAtThatSizeAndPlace)
{
    KeepSettingsBetweenRuns(true);
    Geometry left;
    {
        Game game(&server, {"--window"});
        ASSERT_GT(Start(game).width, 0);
        Run("xdotool windowsize --sync " + windowId + " 800 600 windowmove --sync " + windowId +
            " 200 150 sleep 0.5");
        left = WindowGeometry(windowId);
        ASSERT_EQ(800, left.width);
        ASSERT_EQ(600, left.height);
        game.Signal(SIGTERM);
        ASSERT_EQ(0, game.WaitExit(3000)) << game.Stderr();
        EXPECT_EQ("", game.Stderr());
    }
    Game again(&server, {});
    Geometry back = WaitForWindow(again);
    SleepMs(500);
    back = WindowGeometry(windowId);
    EXPECT_EQ(left, back) << "left at " << left << ", back at " << back;
    EXPECT_EQ("", again.Stderr());
}

// However a game ends, the window as it was left is kept for the next start: the game's own
// keys, the window manager's close (Ctrl+Alt+Escape in evilwm), the end signals, and after F11.
struct Ending {
    const char *name;
    const char *keys; // sent to the game's window by xdotool; null: the signal
    int signal;
    bool coverFirst; // F11 before the end: the game ends covering the desktop
};

void PrintTo(const Ending &ending, std::ostream *out)
{
    *out << ending.name;
}

class SettingsKeptTest : public DesktopTest, public testing::WithParamInterface<Ending> {};

TEST_P(SettingsKeptTest, TheWindowAsLeftIsWrittenHoweverTheGameEnds)
{
    const Ending &ending = GetParam();
    KeepSettingsBetweenRuns(true);
    std::string conf = ConfigHome() + "/zaf/zaf.conf";
    std::remove(conf.c_str()); // an earlier case's window is not this one's
    Game game(&server, {"--window"});
    ASSERT_GT(Start(game).width, 0);
    Run("xdotool windowsize --sync " + windowId + " 800 600 windowmove --sync " + windowId +
        " 200 150 sleep 0.5");
    if (ending.coverFirst) {
        Run("xdotool windowfocus --sync " + windowId + " key F11");
        SleepMs(800);
    }
    if (ending.keys != nullptr)
        Run("xdotool windowfocus --sync " + windowId + " " + ending.keys);
    else
        game.Signal(ending.signal);
    ASSERT_EQ(0, game.WaitExit(5000)) << game.Stderr();
    EXPECT_EQ("", game.Stderr());
    std::ifstream file(conf);
    std::stringstream text;
    text << file.rdbuf();
    std::string kept = text.str();
    std::string mode = ending.coverFirst ? "fullscreen" : "window";
    EXPECT_NE(std::string::npos, kept.find("mode = " + mode + "\n")) << kept;
    EXPECT_NE(std::string::npos, kept.find("width = 800\n")) << kept;
    EXPECT_NE(std::string::npos, kept.find("height = 600\n")) << kept;
}

INSTANTIATE_TEST_SUITE_P(Endings, SettingsKeptTest, testing::Values(
    Ending{"Escape", "key Escape", 0, false},
    Ending{"LeftAlt", "keydown Alt_L sleep 0.1 keyup Alt_L", 0, false},
    Ending{"WindowManagersClose", "key ctrl+alt+Escape", 0, false},
    Ending{"Interrupt", nullptr, SIGINT, false},
    Ending{"Terminate", nullptr, SIGTERM, false},
    Ending{"HangUp", nullptr, SIGHUP, false},
    Ending{"Quit", nullptr, SIGQUIT, false},
    Ending{"EscapeAfterF11", "key Escape", 0, true},
    Ending{"LeftAltAfterF11", "keydown Alt_L sleep 0.1 keyup Alt_L", 0, true}),
    [](const testing::TestParamInfo<Ending> &info) { return std::string(info.param.name); });

// A kept place that is on no display, or a kept size larger than the screen, comes back on the
// screen: moved to the nearest place where the window shows whole, reduced to the screen's size.
struct OffScreenCase {
    const char *name;
    const char *settings; // the [window] section
    bool cover;           // the game starts covering the desktop; F11 brings the window
    // Where the window shows: the place kept is its frame's, and evilwm's frame is a border of
    // one pixel; a window as large as the screen evilwm puts with that border off the screen.
    Geometry window;
};

void PrintTo(const OffScreenCase &c, std::ostream *out)
{
    *out << c.name;
}

class OffScreenTest : public DesktopTest, public testing::WithParamInterface<OffScreenCase> {};

TEST_P(OffScreenTest, AKeptWindowComesBackOnTheScreen)
{
    const OffScreenCase &c = GetParam();
    PutSettings(std::string("[window]\n") + c.settings);
    Game game(&server, {});
    ASSERT_GT(WaitForWindow(game).width, 0) << game.Stderr();
    SleepMs(500);
    if (c.cover)
        PressF11(game);
    // Looked for again: SDL may have made the window anew.
    Geometry shown = WaitForWindow(game);
    EXPECT_EQ(c.window, shown) << "shown at " << shown;
    EXPECT_EQ("", game.Stderr());
}

INSTANTIATE_TEST_SUITE_P(Places, OffScreenTest, testing::Values(
    OffScreenCase{"OffToTheRight", "mode = window\nwidth = 800\nheight = 600\nx = 5000\ny = 150\n",
                  false, Geometry{801, 151, 800, 600}},
    OffScreenCase{"AboveAndLeft", "mode = window\nwidth = 800\nheight = 600\nx = -3000\n"
                                  "y = -2000\n", false, Geometry{1, 1, 800, 600}},
    OffScreenCase{"OnlyACornerShowing", "mode = window\nwidth = 800\nheight = 600\nx = 1580\n"
                                        "y = 980\n", false, Geometry{801, 401, 800, 600}},
    OffScreenCase{"LargerThanTheScreen", "mode = window\nwidth = 3000\nheight = 2000\nx = 100\n"
                                         "y = 50\n", false, Geometry{0, 0, 1600, 1000}},
    OffScreenCase{"LargerThanTheScreenAndCentred", "mode = window\nwidth = 2400\nheight = 1800\n",
                  false, Geometry{0, 0, 1600, 1000}},
    OffScreenCase{"OffTheScreenAfterACoveringStart", "mode = fullscreen\nwidth = 800\n"
                  "height = 600\nx = 5000\ny = 150\n", true, Geometry{801, 151, 800, 600}}),
    [](const testing::TestParamInfo<OffScreenCase> &info) { return std::string(info.param.name); });

// F11 brings the window back exactly where the player left it in the last game, frame and all,
// however this game started; and the place kept again is the same, game after game.
struct ComeBackCase {
    const char *name;
    std::vector<std::string> options; // of the second game
    int presses;                      // of F11 before the window is measured
};

void PrintTo(const ComeBackCase &c, std::ostream *out)
{
    *out << c.name;
}

class ComeBackTest : public DesktopTest, public testing::WithParamInterface<ComeBackCase> {};

TEST_P(ComeBackTest, F11PutsTheWindowExactlyWhereItWasLeft)
{
    const ComeBackCase &c = GetParam();
    PutSettings("");
    Geometry left;
    std::string kept;
    {
        Game game(&server, {"--window"});
        ASSERT_GT(Start(game).width, 0);
        Run("xdotool windowsize --sync " + windowId + " 800 600 windowmove --sync " + windowId +
            " 200 150 sleep 0.5");
        left = WindowGeometry(windowId);
        PressEscape(game);
        ASSERT_EQ(0, game.WaitExit(3000)) << game.Stderr();
        kept = KeptPlace();
    }
    Game again(&server, c.options);
    ASSERT_GT(WaitForWindow(again).width, 0) << again.Stderr();
    SleepMs(500);
    for (int i = 0; i < c.presses; i++)
        PressF11(again);
    Geometry back = WaitForWindow(again);
    EXPECT_EQ(left, back) << "left at " << left << ", back at " << back;
    EXPECT_EQ(back.x - 1, FrameGeometry(windowId).x) << "framed again, in evilwm's border";
    PressEscape(again);
    ASSERT_EQ(0, again.WaitExit(3000)) << again.Stderr();
    EXPECT_EQ(kept, KeptPlace()) << "kept the same";
    EXPECT_EQ("", again.Stderr());
}

INSTANTIATE_TEST_SUITE_P(Starts, ComeBackTest, testing::Values(
    ComeBackCase{"AfterACoveringStart", {"--fullscreen"}, 1},
    ComeBackCase{"AfterCoveringFromItsKeptPlace", {"--window"}, 2}),
    [](const testing::TestParamInfo<ComeBackCase> &info) { return std::string(info.param.name); });

// The picture keeps its shape in a window of another: black bars fill the rest.
TEST_F(DesktopTest, AResizedWindowKeepsThePicturesShapeBetweenBlackBars)
{
    Game game(&server, {"--window"});
    ASSERT_GT(Start(game).width, 0);
    const std::string &id = windowId;
    Run("xdotool windowsize --sync " + id + " 800 800");
    SleepMs(700);
    Geometry g = WindowGeometry(id);
    ASSERT_EQ(800, g.width);
    ASSERT_EQ(800, g.height);
    Picture shot = Screenshot(server);
    // 1024x768 at 800 wide is 800x600: 100 black rows above and below.
    int lit = 0;
    for (int x = 0; x < 800; x += 5)
        for (int y : {2, 97, 703, 797})
            lit += (shot.At(g.x + x, g.y + y)[0] | shot.At(g.x + x, g.y + y)[1] |
                    shot.At(g.x + x, g.y + y)[2]) != 0;
    EXPECT_EQ(0, lit) << "the bars are black";
    int sky = 0, total = 0;
    for (int x = 0; x < 800; x += 5)
        for (int y : {104, 300, 500, 696}) {
            total++;
            sky += shot.At(g.x + x, g.y + y)[2] > 0;
        }
    EXPECT_GT(sky, total * 9 / 10) << "the picture fills the middle";
    EXPECT_TRUE(game.Running());
}

// F11 twice: the window comes back where the player had put it, at the same size; the window
// is titled, framed and resizable, and carries the project's icon when it is there.
TEST_F(DesktopTest, F11ComesBackToTheWindowsPlaceAndSize)
{
    Game game(&server, {"--window"});
    ASSERT_GT(Start(game).width, 0);
    const std::string &id = windowId;
    EXPECT_EQ("ZAF", CommandOutput(server, "xdotool getwindowname " + id));
    std::string hints = CommandOutput(server, "xprop -id " + id + " WM_NORMAL_HINTS");
    EXPECT_EQ(std::string::npos, hints.find("maximum size")) << hints;

    Run("xdotool windowmove --sync " + id + " 200 150 windowsize --sync " + id + " 900 700");
    SleepMs(500);
    Geometry placed = WindowGeometry(id);
    ASSERT_EQ(900, placed.width);
    Run("xdotool windowfocus --sync " + id + " key F11");
    SleepMs(800);
    EXPECT_EQ((Geometry{0, 0, 1600, 1000}), WindowGeometry(id)) << "covering the desktop";
    Run("xdotool key F11");
    SleepMs(800);
    EXPECT_EQ(placed, WindowGeometry(id)) << "back where it was";
    EXPECT_TRUE(game.Running());
}

TEST_F(DesktopTest, TheWindowCarriesTheIconWhenThereIsOne)
{
    // The pictures without the project's own icon, then with a damaged one, then with one of
    // another size.
    std::string copy = "cp -r " + SourceDir() + "/image " + dir + "/ && rm -f " + dir +
                       "/image/icon.png";
    ASSERT_EQ(0, std::system(copy.c_str()));
    struct IconCase {
        const char *name;
        std::string make;
        const char *property;
        const char *said;
    };
    std::string icon = dir + "/image/icon.png";
    const IconCase cases[] = {
        {"none", "true", "not found", ""},
        {"damaged", "head -c 40 " + SourceDir() + "/image/icon.png > " + icon, "not found",
         "the window has no icon"},
        {"32x32", "convert -size 32x32 xc:orange " + icon, "Icon (32 x 32)", ""},
    };
    for (const IconCase &c : cases) {
        ASSERT_EQ(0, std::system(c.make.c_str())) << c.name;
        Game game(&server, {"--window"}, dir);
        ASSERT_GT(Start(game).width, 0) << c.name;
        std::string property =
            CommandOutput(server, "xprop -id " + windowId + " _NET_WM_ICON | head -c 60");
        EXPECT_NE(std::string::npos, property.find(c.property)) << c.name << ": " << property;
        game.Signal(SIGTERM);
        EXPECT_EQ(0, game.WaitExit(3000)) << c.name;
        if (*c.said)
            EXPECT_NE(std::string::npos, game.Stderr().find(c.said))
                << c.name << ": " << game.Stderr();
        else
            EXPECT_EQ("", game.Stderr()) << c.name << ": no word about the icon";
    }
}

// Covering the desktop: the mouse is held while the window has the focus; Ctrl+F10 lets it go
// and takes it back.
class FullScreenDesktopTest : public DesktopTest {
protected:
    FullScreenDesktopTest() : DesktopTest("1024x768x24") {}
};

TEST_F(FullScreenDesktopTest, CtrlF10LetsTheMouseGoAndTakesItBack)
{
    Game game(&server, {});
    Geometry g = Start(game);
    ASSERT_GT(g.width, 0);
    Run("xdotool mousemove_relative -- 100 50");
    SleepMs(400);
    EXPECT_GT(CursorAt(Screenshot(server), g, 612, 434), 0.9) << "held from the start";

    Run("xdotool key ctrl+F10");
    SleepMs(300);
    Run("xdotool mousemove_relative -- -300 -200");
    SleepMs(400);
    EXPECT_GT(CursorAt(Screenshot(server), g, 612, 434), 0.9) << "let go";

    Run("xdotool key ctrl+F10");
    SleepMs(300);
    Run("xdotool mousemove_relative -- -300 -200");
    SleepMs(400);
    EXPECT_GT(CursorAt(Screenshot(server), g, 312, 234), 0.9) << "held again";
    EXPECT_TRUE(game.Running());
}

// The game ends by letting its display go: that is no window the player chose, and the next
// start covers the desktop again.
TEST_F(FullScreenDesktopTest, AGameEndedByEscapeIsKeptCoveringTheDesktop)
{
    KeepSettingsBetweenRuns(true);
    std::string conf = ConfigHome() + "/zaf/zaf.conf";
    std::remove(conf.c_str());
    Game game(&server, {});
    ASSERT_GT(Start(game).width, 0);
    Run("xdotool key Escape");
    ASSERT_EQ(0, game.WaitExit(5000)) << game.Stderr();
    std::ifstream file(conf);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("mode = fullscreen\n")) << text.str();
}

} // namespace
