// present_test.cpp -- frames on the window: exact colours, sharp enlargement, shape kept by bars,
// and the player's notice over them for a while, never in the frames
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/video/changed_rows.h"
#include "platform/video/lanes.h"
#include "platform/video/notice.h"
#include "platform/video/present.h"
#include "platform/video/scale.h"
#include "platform/video/scaled_rows.h"
#include "platform/video/video.h"
#include "tests/support/shown_frame.h"
#include "tests/support/test_window.h"

namespace {

// Whole factors only, or the sharp fit, for the presenters opened after.
void SetIntegerScaling(bool whole)
{
    VideoHost settings = VideoConfig();
    settings.integerScaling = whole;
    ConfigureVideo(settings);
}

class PresentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(TestWindow(), nullptr);
        sdl = SdlWindowOf(TestWindow());
        int width = 0, height = 0;
        SDL_GetWindowSize(sdl, &width, &height);
        ASSERT_EQ(width, 1024);
        ASSERT_EQ(height, 768);
    }
    void TearDown() override
    {
        ClosePresenter();
        SetIntegerScaling(false);
        SDL_FreeSurface(frame);
        frame = nullptr;
    }

    // The desktop says the window's picture was lost (another window lay over it), and the
    // news is taken in as the game's loop would take it.
    bool Expose()
    {
        SDL_Event exposed = {};
        exposed.type = SDL_WINDOWEVENT;
        exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
        exposed.window.windowID = SDL_GetWindowID(sdl);
        if (SDL_PushEvent(&exposed) != 1)
            return false;
        TakeMessages();
        return true;
    }

    // What the window shows after the present, as 0xRRGGBB: the renderer's output where there
    // is one, else the window surface the frame was drawn into.
    std::vector<Uint32> Screen()
    {
        std::vector<Uint32> pixels(1024 * 768);
        SDL_Renderer *renderer = SDL_GetRenderer(sdl);
        SDL_Surface *surface = renderer ? nullptr : SDL_GetWindowSurface(sdl);
        if (renderer) {
            EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(),
                                           1024 * 4),
                      0);
        } else if (surface != nullptr && surface->w == 1024 && surface->h == 768) {
            EXPECT_EQ(SDL_ConvertPixels(1024, 768, surface->format->format, surface->pixels,
                                        surface->pitch, SDL_PIXELFORMAT_RGB888, pixels.data(),
                                        1024 * 4),
                      0);
        } else {
            ADD_FAILURE() << "neither a renderer nor a 1024x768 window surface";
        }
        for (Uint32 &p : pixels)
            p &= 0xFFFFFF;
        return pixels;
    }

    // A frame of the given size, each pixel black or white as white(x, y) says.
    template <typename White>
    SDL_Surface *MakeFrame(int width, int height, White white)
    {
        frame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                ((Uint16 *)((char *)frame->pixels + y * frame->pitch))[x] =
                    white(x, y) ? 0xFFFF : 0;
        return frame;
    }

    SDL_Surface *frame = nullptr;

    SDL_Window *sdl = nullptr;
};

// Every 5.6.5 value comes out with each channel the nearest 8-bit level: black and full white
// exactly, and no step of the ramp lost. Each width of the expansion is checked, whichever one
// this processor would pick.
struct Expansion {
    const char *name;
    void (*expand)(const uint16_t *source, uint32_t *dest, int count);
    bool (*runsHere)(void);
};

bool Always(void)
{
    return true;
}

class ExpandTest : public ::testing::TestWithParam<Expansion> {};

TEST_P(ExpandTest, EveryColourToTheNearestLevel)
{
    if (!GetParam().runsHere())
        GTEST_SKIP() << "this processor has no " << GetParam().name;
    std::vector<uint16_t> all(65536);
    for (int i = 0; i < 65536; i++)
        all[i] = (uint16_t)i;
    std::vector<uint32_t> ours(65536);
    // From one past an aligned start and of an odd length, so both ends of the lanes are used.
    GetParam().expand(all.data() + 1, ours.data() + 1, 65535);
    GetParam().expand(all.data(), ours.data(), 1);
    auto Nearest = [](int v, int max) { return (uint32_t)((v * 255 * 2 + max) / (2 * max)); };
    for (int i = 0; i < 65536; i++) {
        uint32_t want =
            Nearest(i >> 11, 31) << 16 | Nearest((i >> 5) & 63, 63) << 8 | Nearest(i & 31, 31);
        ASSERT_EQ(ours[i], want) << "5.6.5 value " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, ExpandTest,
                         ::testing::Values(Expansion{"PickedHere", Expand565, Always},
                                           Expansion{"EightLanes", Expand565Narrow, Always},
                                           Expansion{"SixteenLanes", Expand565Wide, RunsWideLanes}),
                         [](const ::testing::TestParamInfo<Expansion> &info) {
                             return std::string(info.param.name);
                         });

// A frame changed in one way since the one sent before it. The rows are 70 pixels, compared 32
// at a time, so the last step of each is cut short.
struct FrameChange {
    const char *name;
    int width;
    void (*change)(std::vector<uint16_t> &pixels, int width, int height);
};

const int CHANGED_HEIGHT = 160;

class ChangedRowsTest : public ::testing::TestWithParam<FrameChange> {};

// Whatever changed reaches the window's pixels, inside the rectangles sent, and the copy of
// what was sent matches the new frame; a frame with no change sends nothing.
TEST_P(ChangedRowsTest, EveryChangeIsConvertedAndInsideTheRectanglesSent)
{
    const int width = GetParam().width, height = CHANGED_HEIGHT, MOST = 8;
    std::vector<uint16_t> before((size_t)width * height), after, sent((size_t)width * height);
    for (size_t i = 0; i < before.size(); i++)
        before[i] = (uint16_t)(i * 2654435761u >> 7);
    after = before;
    GetParam().change(after, width, height);
    std::vector<uint32_t> out((size_t)width * height);
    SDL_Rect rects[MOST];
    int count = ConvertChangedRows(before.data(), width * 2, sent.data(), width, height, true,
                                   out.data(), width * 4, rects, MOST);
    ASSERT_EQ(count, 1) << "a whole frame is one rectangle";
    EXPECT_EQ(sent, before);

    count = ConvertChangedRows(after.data(), width * 2, sent.data(), width, height, false,
                               out.data(), width * 4, rects, MOST);
    EXPECT_EQ(count == 0, after == before);
    EXPECT_LE(count, MOST);
    EXPECT_EQ(sent, after);
    std::vector<uint32_t> want(after.size());
    Expand565(after.data(), want.data(), (int)after.size());
    EXPECT_EQ(out, want);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            if (after[y * width + x] == before[y * width + x])
                continue;
            bool inside = false;
            for (int r = 0; r < count; r++)
                inside |= x >= rects[r].x && x < rects[r].x + rects[r].w && y >= rects[r].y &&
                          y < rects[r].y + rects[r].h;
            ASSERT_TRUE(inside) << "changed pixel " << x << "," << y << " not sent";
        }
}

void Flip(std::vector<uint16_t> &pixels, int width, int x, int y)
{
    pixels[(size_t)y * width + x] ^= 0x0821;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedRowsTest,
    ::testing::Values(
        FrameChange{"Nothing", 70, [](std::vector<uint16_t> &, int, int) {}},
        FrameChange{"FirstPixel", 70,
                    [](std::vector<uint16_t> &p, int w, int) { Flip(p, w, 0, 0); }},
        FrameChange{"LastPixel", 70,
                    [](std::vector<uint16_t> &p, int w, int h) { Flip(p, w, w - 1, h - 1); }},
        FrameChange{"AcrossAStep", 70,
                    [](std::vector<uint16_t> &p, int w, int) {
                        for (int x = 30; x < 34; x++)
                            Flip(p, w, x, 9);
                    }},
        FrameChange{"BothEndsOfARow", 70,
                    [](std::vector<uint16_t> &p, int w, int) {
                        Flip(p, w, 0, 50);
                        Flip(p, w, w - 1, 50);
                    }},
        FrameChange{"OnePixelInEveryRow", 70,
                    [](std::vector<uint16_t> &p, int w, int h) {
                        for (int y = 0; y < h; y++)
                            Flip(p, w, y * 13 % w, y);
                    }},
        FrameChange{"MoreRunsThanRectangles", 70,
                    [](std::vector<uint16_t> &p, int w, int h) {
                        for (int y = 1; y < h; y += 3)
                            Flip(p, w, (y * 29) % w, y);
                    }},
        FrameChange{"EveryPixel", 70,
                    [](std::vector<uint16_t> &p, int, int) {
                        for (uint16_t &v : p)
                            v = (uint16_t)~v;
                    }},
        FrameChange{"OnePixelWideFrame", 1,
                    [](std::vector<uint16_t> &p, int w, int) { Flip(p, w, 0, 77); }}),
    [](const ::testing::TestParamInfo<FrameChange> &info) { return std::string(info.param.name); });

// The game's frame enlarged to a full screen, drawn again only where its rows changed. The
// output must be pixel for pixel what the whole-frame scaler gives the new frame.
struct ScreenSize {
    const char *name;
    int width;
    int height;
};

struct RowChange {
    const char *name;
    std::vector<int> rows;
};

const int GAME_WIDTH = 1024;
const int GAME_HEIGHT = 768;

class ScaledRowsTest : public ::testing::TestWithParam<std::tuple<ScreenSize, RowChange>> {
protected:
    // The sharp fit of the game's frame to the screen, as the presenter places it.
    void SetUp() override
    {
        const ScreenSize &screen = std::get<0>(GetParam());
        if ((long)screen.width * GAME_HEIGHT > (long)screen.height * GAME_WIDTH) {
            outHeight = screen.height;
            outWidth = screen.height * GAME_WIDTH / GAME_HEIGHT;
        } else {
            outWidth = screen.width;
            outHeight = screen.width * GAME_HEIGHT / GAME_WIDTH;
        }
        factor = (outWidth + GAME_WIDTH - 1) / GAME_WIDTH;
    }

    int outWidth = 0;
    int outHeight = 0;
    int factor = 0;
};

// The new frame differs from the one before in a few pixels of each changed row: at both ends
// and in the middle.
TEST_P(ScaledRowsTest, ChangedRowsGiveTheWholeFrameScalersPixels)
{
    const std::vector<int> &changedRows = std::get<1>(GetParam()).rows;
    const int MOST = 64;
    std::vector<uint16_t> before((size_t)GAME_WIDTH * GAME_HEIGHT);
    for (size_t i = 0; i < before.size(); i++)
        before[i] = (uint16_t)(i * 2654435761u >> 9);
    std::vector<uint16_t> after = before;
    for (int y : changedRows)
        for (int x : {0, GAME_WIDTH / 2, GAME_WIDTH - 1})
            after[(size_t)y * GAME_WIDTH + x] ^= 0xF81F;

    ScaledRows state;
    std::vector<uint32_t> out((size_t)outWidth * outHeight, 0x123456);
    SDL_Rect rects[MOST];
    int count = ScaleChangedRows(&state, before.data(), GAME_WIDTH * 2, GAME_WIDTH, GAME_HEIGHT,
                                 factor, true, out.data(), outWidth * 4, outWidth, outHeight,
                                 rects, MOST);
    ASSERT_EQ(count, 1) << "a whole frame is one rectangle";
    EXPECT_EQ(rects[0].h, outHeight);
    std::vector<uint32_t> old = out;

    count = ScaleChangedRows(&state, after.data(), GAME_WIDTH * 2, GAME_WIDTH, GAME_HEIGHT, factor,
                             false, out.data(), outWidth * 4, outWidth, outHeight, rects, MOST);
    EXPECT_EQ(count == 0, changedRows.empty());
    SharpScaler whole;
    std::vector<uint32_t> want(out.size());
    ScaleSharp(&whole, after.data(), GAME_WIDTH * 2, GAME_WIDTH, GAME_HEIGHT, factor, want.data(),
               outWidth * 4, outWidth, outHeight);
    auto Row = [&](const std::vector<uint32_t> &pixels, int y) {
        return std::vector<uint32_t>(pixels.begin() + (long)y * outWidth,
                                     pixels.begin() + (long)(y + 1) * outWidth);
    };
    for (int y = 0; y < outHeight; y++) {
        ASSERT_EQ(Row(out, y), Row(want, y)) << "output row " << y;
        bool sent = false;
        for (int r = 0; r < count; r++)
            sent |= y >= rects[r].y && y < rects[r].y + rects[r].h;
        ASSERT_TRUE(sent || Row(old, y) == Row(want, y)) << "output row " << y << " not sent";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScaledRowsTest,
    ::testing::Combine(
        ::testing::Values(ScreenSize{"At1280x1024", 1280, 1024},
                          ScreenSize{"At1920x1080", 1920, 1080},
                          ScreenSize{"At2560x1440", 2560, 1440}),
        ::testing::Values(
            RowChange{"Nothing", {}}, RowChange{"TopRow", {0}},
            RowChange{"BottomRow", {GAME_HEIGHT - 1}},
            RowChange{"TopAndBottomRows", {0, 1, GAME_HEIGHT - 2, GAME_HEIGHT - 1}},
            // Single rows one after another: each is blended with the unchanged row above or
            // below it somewhere, whichever way the edges between enlarged rows fall.
            RowChange{"RowsAcrossBandEdges", {300, 302, 304, 307, 311, 316, 322}},
            RowChange{"ABlockOfRows", {400, 401, 402, 403, 404, 405, 406, 407, 408}},
            RowChange{"MoreRunsThanRectangles",
                      [] {
                          std::vector<int> rows;
                          for (int y = 1; y < GAME_HEIGHT; y += 5)
                              rows.push_back(y);
                          return rows;
                      }()})),
    [](const ::testing::TestParamInfo<std::tuple<ScreenSize, RowChange>> &info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

TEST_F(PresentTest, AWholeFactorEnlargementStaysSharp)
{
    ASSERT_TRUE(OpenPresenter(sdl, 512, 384));
    ASSERT_TRUE(
        PresentFrame(MakeFrame(512, 384, [](int x, int y) { return (x + y) & 1; }), nullptr));
    std::vector<Uint32> screen = Screen();
    for (int y = 0; y < 768; y++)
        for (int x = 0; x < 1024; x++)
            ASSERT_EQ(screen[y * 1024 + x], ((x / 2 + y / 2) & 1) ? 0xFFFFFFu : 0u)
                << "at " << x << "," << y;
}

// 400x300 on 1024x768 is 2.56 times: the frame is first made three times larger, each pixel a
// solid block, and only the edges between blocks are smoothed. Plain bilinear leaves no pixel
// of a one-pixel checkerboard pure black or white; this leaves most of them so, and never one
// that is not between the two.
TEST_F(PresentTest, AnyOtherFactorIsSharpWithSmoothedEdgesOnly)
{
    ASSERT_TRUE(OpenPresenter(sdl, 400, 300));
    ASSERT_TRUE(
        PresentFrame(MakeFrame(400, 300, [](int x, int y) { return (x + y) & 1; }), nullptr));
    std::vector<Uint32> screen = Screen();
    long pure = 0;
    for (Uint32 p : screen) {
        pure += p == 0 || p == 0xFFFFFF;
        ASSERT_TRUE((p >> 16) == ((p >> 8) & 0xFF) && (p >> 16) == (p & 0xFF)) << std::hex << p;
    }
    EXPECT_GT(pure, (long)screen.size() / 3);
    // The middle of each frame pixel is its own colour.
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 400; x += 5) {
            int atX = (int)((x + 0.5) * 1024 / 400);
            int atY = (int)((y + 0.5) * 768 / 300);
            ASSERT_EQ(screen[atY * 1024 + atX], ((x + y) & 1) ? 0xFFFFFFu : 0u)
                << "frame pixel " << x << "," << y;
        }
}

// With whole factors only, 400x300 becomes 800x600, centred, each pixel a 2x2 block.
TEST_F(PresentTest, WholeFactorsOnlyLeaveBlackBorders)
{
    SetIntegerScaling(true);
    ASSERT_TRUE(OpenPresenter(sdl, 400, 300));
    ASSERT_TRUE(
        PresentFrame(MakeFrame(400, 300, [](int x, int y) { return (x / 3 + y) & 1; }), nullptr));
    std::vector<Uint32> screen = Screen();
    for (int y = 0; y < 768; y++)
        for (int x = 0; x < 1024; x++) {
            bool inside = x >= 112 && x < 912 && y >= 84 && y < 684;
            Uint32 want = inside && (((x - 112) / 2 / 3 + (y - 84) / 2) & 1) ? 0xFFFFFFu : 0u;
            ASSERT_EQ(screen[y * 1024 + x], want) << "at " << x << "," << y;
        }
}

TEST_F(PresentTest, AnotherShapeKeepsItsShapeBetweenBlackBars)
{
    // A square frame fills the height, 768 wide, centred: 128 columns of black each side.
    ASSERT_TRUE(OpenPresenter(sdl, 300, 300));
    frame = SDL_CreateRGBSurfaceWithFormat(0, 300, 300, 16, SDL_PIXELFORMAT_RGB565);
    SDL_FillRect(frame, nullptr, 0x07E0);
    ASSERT_TRUE(PresentFrame(frame, nullptr));
    std::vector<Uint32> screen = Screen();
    const int columns[] = {0, 127, 128, 512, 895, 896, 1023};
    for (int x : columns)
        for (int y : {0, 384, 767}) {
            bool bar = x < 128 || x >= 896;
            ASSERT_EQ(screen[y * 1024 + x], bar ? 0u : 0x00FF00u) << "at " << x << "," << y;
        }
    int width = 0, height = 0, pitch = 0;
    const uint16_t *shown = ShownFrame(&width, &height, &pitch);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(shown[299 * (pitch / 2) + 299], 0x07E0);
}

// At its own size a frame sends only what changed, so a window that may have lost its picture
// must be sent the whole of the next one: here the window's pixels are spoilt behind the
// presenter's back, which the same frame does not mend until the window is exposed.
TEST_F(PresentTest, AnExposedWindowIsSentTheWholeFrameAgain)
{
    SDL_Surface *surface = SDL_GetWindowSurface(sdl);
    if (SDL_GetRenderer(sdl) != nullptr || surface == nullptr)
        GTEST_SKIP() << "frames go through a renderer here";
    ASSERT_TRUE(OpenPresenter(sdl, 1024, 768));
    ASSERT_TRUE(
        PresentFrame(MakeFrame(1024, 768, [](int x, int y) { return (x ^ y) & 4; }), nullptr));
    // What the window's making left in the queue is taken in and shown first: only the
    // exposure below may have the frame sent again.
    TakeMessages();
    ASSERT_TRUE(PresentFrame(frame, nullptr));
    std::vector<Uint32> shown = Screen();
    SDL_Rect spoilt = {100, 200, 300, 2};
    SDL_FillRect(surface, &spoilt, SDL_MapRGB(surface->format, 255, 0, 0));
    ASSERT_TRUE(PresentFrame(frame, nullptr));
    ASSERT_NE(Screen(), shown) << "an unchanged frame is sent again whole";

    ASSERT_TRUE(Expose());
    ASSERT_TRUE(PresentFrame(frame, nullptr));
    EXPECT_EQ(Screen(), shown);
}

// Enlarged, a frame draws and sends only the output rows its changed rows reach; the window
// shows what the whole-frame scaler gives, between its bars, and after an exposure the whole.
TEST_F(PresentTest, AnEnlargedFrameRedrawnWhereItChangedShowsTheWholeFrameScalersPixels)
{
    SDL_Surface *surface = SDL_GetWindowSurface(sdl);
    if (SDL_GetRenderer(sdl) != nullptr || surface == nullptr)
        GTEST_SKIP() << "frames go through a renderer here";
    // Square: 768x768, 128 columns of bars each side, enlarged three times and smoothed.
    const int SIDE = 300, LEFT = 128;
    ASSERT_TRUE(OpenPresenter(sdl, SIDE, SIDE));
    ASSERT_TRUE(PresentFrame(
        MakeFrame(SIDE, SIDE, [](int x, int y) { return (x * 7 ^ y * 3) & 4; }), nullptr));
    for (int y : {0, 150, 151, SIDE - 1})
        for (int x : {0, 200, SIDE - 1})
            ((Uint16 *)((char *)frame->pixels + y * frame->pitch))[x] ^= 0xF81F;
    ASSERT_TRUE(PresentFrame(frame, nullptr));
    SharpScaler scaler;
    std::vector<uint32_t> picture(768 * 768);
    ScaleSharp(&scaler, (const uint16_t *)frame->pixels, frame->pitch, SIDE, SIDE, 3,
               picture.data(), 768 * 4, 768, 768);
    std::vector<Uint32> want(1024 * 768, 0);
    for (int y = 0; y < 768; y++)
        for (int x = 0; x < 768; x++)
            want[y * 1024 + LEFT + x] = picture[y * 768 + x];
    EXPECT_EQ(Screen(), want);

    SDL_Rect spoilt = {LEFT + 10, 20, 300, 2};
    SDL_FillRect(surface, &spoilt, SDL_MapRGB(surface->format, 255, 0, 0));
    ASSERT_TRUE(Expose());
    ASSERT_TRUE(PresentFrame(frame, nullptr));
    EXPECT_EQ(Screen(), want);
}

// A clock the test moves by hand, beneath the tick count and the notice's time.
class HandClock : public SystemTime {
public:
    long long NowNs() override { return now; }
    void SleepUntilNs(long long ns) override { now = ns > now ? ns : now; }
    long long now = 1000000000000ll;
};

// Hears the screenshot key as the program's screenshots do: it tells the player on the board.
class NoticeTeller : public FrameSink {
public:
    void PictureShown(const ShownPicture &) override {}
    void ScreenshotAsked(NoticeBoard &notices) override { notices.Notice(text); }
    std::string text;
};

struct NoticeCase {
    const char *name;
    int width; // the frame's size, on the 1024x768 window
    int height;
    const char *text;
};

void PrintTo(const NoticeCase &c, std::ostream *out)
{
    *out << c.name;
}

class NoticeTest : public PresentTest, public ::testing::WithParamInterface<NoticeCase> {
protected:
    void SetUp() override
    {
        PresentTest::SetUp();
        UseSystemTime(&clock);
        VideoHost settings = VideoConfig();
        settings.frameSinks.push_back(&teller);
        ConfigureVideo(settings);
    }
    void TearDown() override
    {
        VideoHost settings = VideoConfig();
        settings.frameSinks.pop_back();
        ConfigureVideo(settings);
        UseSystemTime(nullptr);
        PresentTest::TearDown();
    }

    // The player presses F12, and the key is taken in as the game's loop takes it.
    void PressF12()
    {
        SDL_Event key = {};
        key.type = SDL_KEYDOWN;
        key.key.windowID = SDL_GetWindowID(sdl);
        key.key.keysym.scancode = SDL_SCANCODE_F12;
        ASSERT_EQ(SDL_PushEvent(&key), 1);
        TakeMessages();
    }

    // The frames: a pattern, and the same with its lower rows changed, under the notice.
    void MakeFrames(std::vector<uint16_t> *a, std::vector<uint16_t> *b)
    {
        const NoticeCase &c = GetParam();
        a->resize((size_t)c.width * c.height);
        for (size_t i = 0; i < a->size(); i++)
            (*a)[i] = (uint16_t)(i * 2654435761u >> 9);
        *b = *a;
        for (int y = c.height * 5 / 6; y < c.height; y++)
            for (int x = 0; x < c.width; x += 3)
                (*b)[(size_t)y * c.width + x] ^= 0xFFFF;
    }

    // Shows pixels as the frame (the frame surface is drawn afresh each time, as the game's is).
    bool Show(const std::vector<uint16_t> &pixels)
    {
        const NoticeCase &c = GetParam();
        if (frame == nullptr)
            frame = SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 16,
                                                   SDL_PIXELFORMAT_RGB565);
        for (int y = 0; y < c.height; y++)
            memcpy((char *)frame->pixels + y * frame->pitch, &pixels[(size_t)y * c.width],
                   (size_t)c.width * 2);
        return PresentFrame(frame, nullptr, true);
    }

    // The pixels the sinks were shown, rows end to end.
    std::vector<uint16_t> SinksSaw()
    {
        int width = 0, height = 0, pitch = 0;
        const uint16_t *shown = ShownFrame(&width, &height, &pitch);
        std::vector<uint16_t> pixels;
        for (int y = 0; shown != nullptr && y < height; y++)
            pixels.insert(pixels.end(), shown + y * (pitch / 2), shown + y * (pitch / 2) + width);
        return pixels;
    }

    HandClock clock;
    NoticeTeller teller;
};

// The notice is on the window's pixels, in the picture's lower left corner, from the first
// present after the key until about two seconds have passed; what lies under it is drawn
// afresh when the frame changes there and when it goes; and neither the frames the sinks see
// nor the frame itself ever hold it.
TEST_P(NoticeTest, ShowsOverThePictureForAboutTwoSecondsAndNeverInTheFrame)
{
    if (SDL_GetRenderer(sdl) != nullptr || SDL_GetWindowSurface(sdl) == nullptr)
        GTEST_SKIP() << "frames go through a renderer here";
    const NoticeCase &c = GetParam();
    std::vector<uint16_t> a, b;
    MakeFrames(&a, &b);
    // What the window shows of each frame with no notice, each sent whole and then changed.
    ASSERT_TRUE(OpenPresenter(sdl, c.width, c.height));
    ASSERT_TRUE(Show(b));
    std::vector<Uint32> plainB = Screen();
    ASSERT_TRUE(Show(a));
    std::vector<Uint32> plainA = Screen();
    ClosePresenter();

    ASSERT_TRUE(OpenPresenter(sdl, c.width, c.height));
    ASSERT_TRUE(Show(a));
    teller.text = c.text;
    ASSERT_NO_FATAL_FAILURE(PressF12());
    ASSERT_EQ(Screen(), plainA) << "nothing shows before the next present";
    ASSERT_TRUE(Show(a));
    EXPECT_EQ(SinksSaw(), a) << "the sinks see the frame as the game drew it";
    std::vector<Uint32> noticed = Screen();
    // Where it differs: a box inside the picture's lower left quarter.
    int left = 1024, top = 768, right = 0, bottom = 0;
    long differ = 0;
    for (int y = 0; y < 768; y++)
        for (int x = 0; x < 1024; x++)
            if (noticed[y * 1024 + x] != plainA[y * 1024 + x]) {
                differ++;
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    ASSERT_GT(differ, 500) << "no notice on the window";
    // The picture: the frame enlarged to fill the height, centred.
    int fitWidth = 768 * c.width / c.height, fitX = (1024 - fitWidth) / 2;
    EXPECT_GT(left, fitX);
    EXPECT_LT(right, fitX + fitWidth) << "a line too long is cut to the picture's width";
    EXPECT_GT(top, 768 * 3 / 4);
    EXPECT_LT(bottom, 768);

    // The frame changes under the notice: around it the window shows the new frame.
    clock.now += 1900000000ll;
    ASSERT_TRUE(Show(b));
    std::vector<Uint32> changed = Screen();
    long under = 0;
    for (int y = 0; y < 768; y++)
        for (int x = 0; x < 1024; x++) {
            bool inBox = x >= left && x < right && y >= top && y < bottom;
            if (!inBox)
                ASSERT_EQ(changed[y * 1024 + x], plainB[y * 1024 + x]) << "at " << x << "," << y;
            else
                under += changed[y * 1024 + x] != plainB[y * 1024 + x];
        }
    EXPECT_GT(under, 500) << "the notice is still there before two seconds have passed";
    EXPECT_EQ(SinksSaw(), b);

    // Gone: the window shows the frame as if there had never been a notice.
    clock.now += 200000000ll;
    ASSERT_TRUE(Show(b));
    EXPECT_EQ(Screen(), plainB);
    ASSERT_TRUE(Show(a));
    EXPECT_EQ(Screen(), plainA);
}

INSTANTIATE_TEST_SUITE_P(Pictures, NoticeTest, ::testing::Values(
    NoticeCase{"AtTheFramesOwnSize", 1024, 768, "Saved zaf-20261212-101010-123.png"},
    NoticeCase{"EnlargedByAWholeFactor", 512, 384, "Saved zaf-20261212-101010-123.png"},
    NoticeCase{"EnlargedSharpBetweenBars", 300, 300,
               "Screenshot not saved: '/home/player/.local/share/zaf/screenshots/"
               "zaf-20261212-101010-123.png': No space left on device"},
    NoticeCase{"WithCharactersBeyondTheFont", 1024, 768, "Saved \xC3\xA9t\xC3\xA9\x01.png"}),
    [](const ::testing::TestParamInfo<NoticeCase> &info) { return std::string(info.param.name); });

// A line told from another thread (the screenshots' own) shows at the next present; one told
// when no presenter is open is dropped with the presenter's start.
TEST_F(PresentTest, ANoticeToldFromAnotherThreadShowsAndOneToldBeforeIsDropped)
{
    if (SDL_GetRenderer(sdl) != nullptr || SDL_GetWindowSurface(sdl) == nullptr)
        GTEST_SKIP() << "frames go through a renderer here";
    WindowNotices().Notice("from before");
    ASSERT_TRUE(OpenPresenter(sdl, 1024, 768));
    ASSERT_TRUE(PresentFrame(MakeFrame(1024, 768, [](int x, int y) { return (x ^ y) & 8; }),
                             nullptr));
    std::vector<Uint32> plain = Screen();
    ASSERT_TRUE(PresentFrame(frame, nullptr));
    EXPECT_EQ(Screen(), plain) << "a line told before the presenter opened";
    std::thread saver([] { WindowNotices().Notice("Saved zaf-20261212-101010-123.png"); });
    saver.join();
    ASSERT_TRUE(PresentFrame(frame, nullptr));
    EXPECT_NE(Screen(), plain);
}

TEST_F(PresentTest, RefusesASecondPresenterAndFramesOfAnotherSize)
{
    ASSERT_TRUE(OpenPresenter(sdl, 64, 48));
    EXPECT_FALSE(OpenPresenter(sdl, 64, 48));
    frame = SDL_CreateRGBSurfaceWithFormat(0, 65, 48, 16, SDL_PIXELFORMAT_RGB565);
    EXPECT_FALSE(PresentFrame(frame, nullptr));
    int width = 0, height = 0, pitch = 0;
    EXPECT_EQ(ShownFrame(&width, &height, &pitch), nullptr) << "nothing shown yet";
}

} // namespace
