// scaling_test.cpp -- the picture enlarged on a 1280x1024 screen: sharp by default, whole blocks
// with --integer, measured against enlargements of the same frame made here
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "harness.h"

namespace {

// The game's 1024x768 on 1280x1024 with its shape kept: 1280x960, 32 rows of black above.
const int FIT_Y = 32;
const double SCALE = 1.25;

// Away from the overlay's text and the cursor's place at the start, in frame pixels.
bool InQuietArea(int x, int y)
{
    bool cursor = x >= 472 && x < 568 && y >= 344 && y < 440;
    return x >= 40 && x < 984 && y >= 40 && y < 728 && !cursor;
}

// The mean squared step between neighbouring pixels, across and down, over the screen pixels
// whose frame pixel lies in the quiet area: what blurring takes away.
double EdgeEnergy(const std::function<const uint8_t *(int, int)> &pixel)
{
    double sum = 0;
    long count = 0;
    for (int y = FIT_Y; y < FIT_Y + 959; y++)
        for (int x = 0; x < 1279; x++) {
            if (!InQuietArea((int)(x / SCALE), (int)((y - FIT_Y) / SCALE)))
                continue;
            const uint8_t *here = pixel(x, y);
            const uint8_t *right = pixel(x + 1, y);
            const uint8_t *below = pixel(x, y + 1);
            for (int c = 0; c < 3; c++) {
                double across = (double)right[c] - here[c];
                double down = (double)below[c] - here[c];
                sum += across * across + down * down;
            }
            count++;
        }
    return count ? sum / count : 0;
}

// The frame enlarged to 1280x960 as a GPU samples it: bilinear, or nearest-neighbour.
Picture Enlarge(const Picture &frame, bool bilinear)
{
    Picture out;
    out.width = 1280;
    out.height = 1024;
    out.rgb.assign((size_t)out.width * out.height * 3, 0);
    for (int y = 0; y < 960; y++) {
        double fy = (y + 0.5) / SCALE - 0.5;
        for (int x = 0; x < 1280; x++) {
            double fx = (x + 0.5) / SCALE - 0.5;
            uint8_t *to = &out.rgb[((size_t)(y + FIT_Y) * 1280 + x) * 3];
            if (!bilinear) {
                std::memcpy(to, frame.At((int)(x / SCALE), (int)(y / SCALE)), 3);
                continue;
            }
            int x0 = fx < 0 ? 0 : (int)fx;
            int y0 = fy < 0 ? 0 : (int)fy;
            int x1 = x0 + 1 < 1024 ? x0 + 1 : 1023;
            int y1 = y0 + 1 < 768 ? y0 + 1 : 767;
            double ax = fx < 0 ? 0 : fx - x0;
            double ay = fy < 0 ? 0 : fy - y0;
            for (int c = 0; c < 3; c++) {
                double top = frame.At(x0, y0)[c] * (1 - ax) + frame.At(x1, y0)[c] * ax;
                double bottom = frame.At(x0, y1)[c] * (1 - ax) + frame.At(x1, y1)[c] * ax;
                to[c] = (uint8_t)(top * (1 - ay) + bottom * ay + 0.5);
            }
        }
    }
    return out;
}

class Scaling : public testing::Test {
protected:
    void SetUp() override
    {
        dir = "/tmp/zaf-e2e-scaling-" + std::to_string(getpid());
        mkdir(dir.c_str(), 0755);
        // The frame the game draws with no input, as a headless run saves it.
        std::string demo = dir + "/still.dem";
        std::string lines = "zaf-demo 1\nstart-tick 1\n";
        for (int i = 0; i < 10; i++)
            lines += "0 0 0 0\n";
        FILE *file = fopen(demo.c_str(), "w");
        ASSERT_NE(file, nullptr);
        fputs(lines.c_str(), file);
        fclose(file);
        std::string said;
        ASSERT_EQ(0, RunGame({"--headless", "--replay", demo, "--screenshot", "10",
                              dir + "/frame.bmp"},
                             30000, &said))
            << said;
        frame = ReadPicture(dir + "/frame.bmp");
        ASSERT_EQ(1024, frame.width);
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

    // The screen once the game shows its picture on a 1280x1024 Xvfb.
    Picture Shown(const std::vector<std::string> &args)
    {
        XServer server("1280x1024x24");
        EXPECT_TRUE(server.Ready());
        if (!server.Ready())
            return Picture();
        Game game(&server, args);
        WaitForSky(server, game, 640, 500);
        // One more, so that the picture is a whole frame rather than the first one drawn.
        SleepMs(300);
        Picture shot = Screenshot(server);
        if (shot.Empty())
            ADD_FAILURE() << "no screenshot: " << game.Stderr();
        return shot;
    }

    std::string dir;
    Picture frame;
};

// Plain pixel differences cannot tell the two apart on this soft night picture; the steps
// between neighbours can. Bilinear at 1.25 blurs every edge; the sharp enlargement keeps most.
TEST_F(Scaling, SharpByDefaultLiesTowardsNearestNeighbour)
{
    Picture shot = Shown({});
    ASSERT_EQ(1280, shot.width);
    Picture bilinear = Enlarge(frame, true);
    Picture nearest = Enlarge(frame, false);
    double shown = EdgeEnergy([&](int x, int y) { return shot.At(x, y); });
    double soft = EdgeEnergy([&](int x, int y) { return bilinear.At(x, y); });
    double hard = EdgeEnergy([&](int x, int y) { return nearest.At(x, y); });
    ASSERT_GT(hard, soft * 1.2) << "the picture has too few edges to tell";
    // About 0.5 of the way is what whole-factor-then-smooth gives at 1.25; bilinear stays at 0.
    EXPECT_GT(shown, soft + 0.35 * (hard - soft))
        << "edge energy shown " << shown << ", bilinear " << soft << ", nearest " << hard;
    EXPECT_LE(shown, hard * 1.05) << "sharper than the frame's own pixels";
}

// 1280x1024 holds the frame only once: it is shown at its own size, centred, pixel for pixel.
TEST_F(Scaling, WholeFactorsOnlyShowTheFrameItselfBetweenBorders)
{
    Picture shot = Shown({"--integer"});
    ASSERT_EQ(1280, shot.width);
    int differ = 0;
    std::string first;
    for (int y = 0; y < 768; y++)
        for (int x = 0; x < 1024; x++) {
            if (!InQuietArea(x, y))
                continue;
            // The saved frame keeps 5 or 6 bits a channel, the screen the full 8.
            if (!Near(frame.At(x, y), shot.At(x + 128, y + 128), 8) && differ++ == 0)
                first = std::to_string(x) + "," + std::to_string(y);
        }
    EXPECT_EQ(0, differ) << "first at frame pixel " << first;
    for (int x = 0; x < 1280; x += 5) {
        EXPECT_EQ(0, shot.At(x, 100)[0] | shot.At(x, 100)[1] | shot.At(x, 100)[2]) << "x " << x;
        EXPECT_EQ(0, shot.At(x, 950)[0] | shot.At(x, 950)[1] | shot.At(x, 950)[2]) << "x " << x;
    }
    for (int y = 128; y < 896; y += 5)
        EXPECT_EQ(0, shot.At(100, y)[0] | shot.At(100, y)[1] | shot.At(100, y)[2]) << "y " << y;
}

} // namespace
