// wayland_test.cpp -- the real program on a Wayland compositor: weston, on its X11 backend under
// Xvfb (its headless backend offers no seat, and SDL needs one), shows the game's frame, a
// replay ends cleanly, and a click then motion moves the game's cursor
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "harness.h"

namespace {

const int COMPOSITOR_WIDTH = 1200;
const int COMPOSITOR_HEIGHT = 900;

class WaylandTest : public testing::Test {
protected:
    WaylandTest() : server("1200x900x24") {}

    void SetUp() override
    {
        ASSERT_TRUE(server.Ready()) << "Xvfb did not start";
        char name[] = "/tmp/zaf-e2e-wayland-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(name)); // 0700, as a runtime folder must be
        runtime = name;
        // --debug lets weston-screenshooter ask for the compositor's picture.
        compositor.reset(new Companion(
            server, {"env", "XDG_RUNTIME_DIR=" + runtime, "weston", "--backend=x11-backend.so",
                     "--socket=zaf", "--width=" + std::to_string(COMPOSITOR_WIDTH),
                     "--height=" + std::to_string(COMPOSITOR_HEIGHT), "--idle-time=0",
                     "--debug", "--log=" + runtime + "/weston.log"}));
        for (int i = 0; i < 100 && access((runtime + "/zaf").c_str(), F_OK) != 0; i++)
            SleepMs(100);
        ASSERT_EQ(0, access((runtime + "/zaf").c_str(), F_OK)) << "weston did not start";
        // The shell's panel and background come after the socket.
        SleepMs(1000);
        golden = ReadAnyPicture(SourceDir() + "/tests/golden/edges-90.png");
        ASSERT_EQ(1024, golden.width);
    }

    void TearDown() override
    {
        compositor.reset();
        std::system(("rm -rf " + runtime).c_str());
    }

    std::vector<std::string> WaylandEnv()
    {
        return {"SDL_VIDEODRIVER=wayland", "WAYLAND_DISPLAY=zaf", "XDG_RUNTIME_DIR=" + runtime,
                "DISPLAY="};
    }

    // The compositor's own picture of its output, through its screenshot protocol.
    Picture CompositorPicture()
    {
        std::string folder = runtime + "/shots";
        std::system(("rm -rf " + folder + " && mkdir " + folder).c_str());
        std::string command = "cd " + folder + " && env -u DISPLAY XDG_RUNTIME_DIR=" + runtime +
                              " WAYLAND_DISPLAY=zaf timeout 10 weston-screenshooter";
        Picture shot;
        if (std::system(command.c_str()) != 0)
            return shot;
        if (DIR *dir = opendir(folder.c_str())) {
            while (dirent *entry = readdir(dir))
                if (std::string(entry->d_name).find(".png") != std::string::npos)
                    shot = ReadAnyPicture(folder + "/" + entry->d_name);
            closedir(dir);
        }
        return shot;
    }

    // Where the game's 1024x768 picture stands in the shot, found by the night's unchanging
    // lower half (trails and explosions come and go above and at the edges); the share of the
    // sampled pixels that agree there goes into *share.
    bool FindFrame(const Picture &shot, int *atX, int *atY, double *share)
    {
        *share = 0;
        std::vector<std::pair<int, int>> samples;
        for (int y = 420; y < 740; y += 20)
            for (int x = 60; x < 960; x += 20)
                samples.push_back({x, y});
        for (int oy = 0; oy + 768 <= shot.height; oy++)
            for (int ox = 0; ox + 1024 <= shot.width; ox++) {
                int matched = 0;
                for (size_t k = 0; k < samples.size(); k++) {
                    int x = samples[k].first, y = samples[k].second;
                    matched += Near(shot.At(ox + x, oy + y), golden.At(x, y), 12);
                    // Most places fail at once.
                    if (k == 15 && matched < 12)
                        break;
                }
                double here = (double)matched / samples.size();
                if (here > *share) {
                    *share = here;
                    *atX = ox;
                    *atY = oy;
                }
            }
        return *share > 0.9;
    }

    // Takes the compositor's picture until the game's frame is in it, for up to ten seconds
    // (the window comes when SDL, the decorations and software GL have started).
    bool WaitForFrame(Game &game, int *atX, int *atY, double *share)
    {
        for (int i = 0; i < 20 && game.Running(); i++) {
            Picture shot = CompositorPicture();
            if (shot.width == COMPOSITOR_WIDTH && FindFrame(shot, atX, atY, share))
                return true;
            if (i == 19 || !game.Running())
                SavePng(shot, "/tmp/zaf-e2e-wayland-shot.png");
            SleepMs(500);
        }
        return false;
    }

    XServer server;
    std::unique_ptr<Companion> compositor;
    std::string runtime;
    Picture golden;
};

TEST_F(WaylandTest, AShownReplayIsComposedAndEndsWithNothingSaid)
{
    // full_table.dem lasts about thirteen seconds at the game's pace.
    Game game(nullptr, {"--window", "--replay", SourceDir() + "/tests/demos/full_table.dem"}, "",
              WaylandEnv());
    int x = 0, y = 0;
    double share = 0;
    EXPECT_TRUE(WaitForFrame(game, &x, &y, &share))
        << "best match " << share << " at " << x << "," << y << "; " << game.Stderr();
    EXPECT_EQ(0, game.WaitExit(60000));
    EXPECT_EQ("", game.Stderr());
}

TEST_F(WaylandTest, AClickThenMotionMovesTheGamesCursor)
{
    std::string demo = runtime + "/seen.dem";
    Game game(nullptr, {"--window", "--record", demo}, "", WaylandEnv());
    int x = 0, y = 0;
    double share = 0;
    ASSERT_TRUE(WaitForFrame(game, &x, &y, &share)) << "best match " << share;
    // No X window manager: weston's window is at the X screen's corner, so the compositor's
    // places are the X server's.
    std::string middle = std::to_string(x + 512) + " " + std::to_string(y + 384);
    ASSERT_EQ(0, RunCommand(server, "xdotool mousemove " + middle + " sleep 0.3 click 1 sleep 0.3"
                                    " mousemove_relative -- 40 20 sleep 0.1"
                                    " mousemove_relative -- 40 20 sleep 0.5"));
    game.Signal(SIGTERM);
    ASSERT_EQ(0, game.WaitExit(5000)) << game.Stderr();
    EXPECT_EQ("", game.Stderr());
    std::ifstream in(demo);
    long movedX = 0, movedY = 0;
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        if (++lines <= 2 || line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        long dx = 0, dy = 0;
        words >> dx >> dy;
        movedX += dx;
        movedY += dy;
    }
    EXPECT_EQ(80, movedX) << "the motion after the click, as the game saw it";
    EXPECT_EQ(40, movedY);
}

} // namespace
