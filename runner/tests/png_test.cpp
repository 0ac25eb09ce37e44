// png_test.cpp -- screenshots by file name: PNG or BMP, the same pixels in either
#include <SDL.h>
#include <png.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "runner/screenshot.h"

namespace {

struct NameCase {
    const char *name;
    const char *path;
    ShotFormat format;
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.path;
}

class ShotNames : public testing::TestWithParam<NameCase> {};

TEST_P(ShotNames, TellTheFormatByTheExtension)
{
    EXPECT_EQ(GetParam().format, ShotFormatOf(GetParam().path));
}

INSTANTIATE_TEST_SUITE_P(Table, ShotNames, testing::Values(
    NameCase{"Png", "shot.png", SHOT_PNG},
    NameCase{"PngInCapitals", "/tmp/SHOT.PNG", SHOT_PNG},
    NameCase{"Bmp", "dir.png/shot.bmp", SHOT_BMP},
    NameCase{"Jpeg", "shot.jpg", SHOT_UNKNOWN},
    NameCase{"NoExtension", "png", SHOT_UNKNOWN},
    NameCase{"DotInAFolderOnly", "dir.png/shot", SHOT_UNKNOWN},
    NameCase{"PngFollowedByMore", "shot.png.tmp", SHOT_UNKNOWN}),
    [](const testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });

// A channel of max + 1 levels at 8 bits, to the nearest: the colour the window shows.
int Nearest(int value, int max)
{
    return (value * 255 * 2 + max) / (2 * max);
}

// Every 5.6.5 value, read back from both files, in the colours the window shows it in.
TEST(Screenshots, PngAndBmpHoldTheShownColours)
{
    const int WIDTH = 256, HEIGHT = 256;
    std::vector<uint16_t> pixels(WIDTH * HEIGHT);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = (uint16_t)i;
    std::string base = "/tmp/zaf-png-test-" + std::to_string(getpid());
    std::string error;
    ASSERT_TRUE(WriteScreenshot(base + ".png", pixels.data(), WIDTH, HEIGHT, WIDTH * 2, &error))
        << error;
    ASSERT_TRUE(WriteScreenshot(base + ".bmp", pixels.data(), WIDTH, HEIGHT, WIDTH * 2, &error))
        << error;
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, (base + ".png").c_str())) << png.message;
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) << png.message;
    SDL_Surface *pngRgb = SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), (int)png.width,
                                                             (int)png.height, 24,
                                                             (int)png.width * 3,
                                                             SDL_PIXELFORMAT_RGB24);
    SDL_Surface *bmp = SDL_LoadBMP((base + ".bmp").c_str());
    ASSERT_NE(nullptr, bmp) << SDL_GetError();
    SDL_Surface *bmpRgb = SDL_ConvertSurfaceFormat(bmp, SDL_PIXELFORMAT_RGB24, 0);
    ASSERT_EQ(WIDTH, pngRgb->w);
    ASSERT_EQ(HEIGHT, pngRgb->h);
    int differ = 0;
    for (int y = 0; y < HEIGHT; y++)
        for (int x = 0; x < WIDTH; x++) {
            const uint8_t *a = (const uint8_t *)pngRgb->pixels + y * pngRgb->pitch + x * 3;
            const uint8_t *b = (const uint8_t *)bmpRgb->pixels + y * bmpRgb->pitch + x * 3;
            uint16_t p = pixels[y * WIDTH + x];
            differ += a[0] != b[0] || a[1] != b[1] || a[2] != b[2] ||
                      a[0] != Nearest(p >> 11, 31) || a[1] != Nearest((p >> 5) & 0x3F, 63) ||
                      a[2] != Nearest(p & 0x1F, 31);
        }
    EXPECT_EQ(0, differ);
    const uint8_t *white = (const uint8_t *)pngRgb->pixels + 255 * pngRgb->pitch + 255 * 3;
    EXPECT_EQ(255, white[0]);
    EXPECT_EQ(255, white[1]);
    EXPECT_EQ(255, white[2]);
    SDL_FreeSurface(pngRgb);
    SDL_FreeSurface(bmpRgb);
    SDL_FreeSurface(bmp);
    unlink((base + ".png").c_str());
    unlink((base + ".bmp").c_str());
}

TEST(Screenshots, APngThatCannotBeWrittenSaysWhy)
{
    uint16_t pixel = 0;
    std::string error;
    EXPECT_FALSE(WriteScreenshot("/nonexistent/shot.png", &pixel, 1, 1, 2, &error));
    EXPECT_EQ(0u, error.find("/nonexistent/shot.png: ")) << error;
}

} // namespace
