// png_test.cpp -- screenshots by file name: PNG or BMP, the same pixels in either; the player's
// key saves a PNG of its own each press and tells the player what came of it
#include <SDL.h>
#include <png.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "runner/screenshot.h"
#include "runner/shots.h"
#include "tests/support/test_process.h"

namespace {

// Memory running out, on cue: while armed, every allocation of at least this many bytes fails,
// on whichever thread asks; which thread it was is noted.
std::atomic<size_t> failFrom{SIZE_MAX};
enum FailedOn { NOWHERE, TEST_THREAD, OTHER_THREAD };
std::atomic<int> failedOn{NOWHERE};
thread_local bool onTestThread = false;

} // namespace

void *operator new(std::size_t size)
{
    if (size >= failFrom.load()) {
        failedOn = onTestThread ? TEST_THREAD : OTHER_THREAD;
        throw std::bad_alloc();
    }
    if (void *p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Not inlined where the memory was had from new, where the compiler would take free for a
// mismatch.
__attribute__((noinline)) void operator delete(void *p) noexcept
{
    std::free(p);
}

__attribute__((noinline)) void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// Frame number of a 64 x 64 picture, as a present shows it.
ShownPicture Frame(long number, const std::vector<uint16_t> &pixels)
{
    ShownPicture picture;
    picture.pixels = pixels.data();
    picture.width = 64;
    picture.height = 64;
    picture.pitch = 128;
    picture.frame = number;
    return picture;
}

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
    EXPECT_EQ(0u, error.find("'/nonexistent/shot.png': ")) << error;
}

// A folder of the test's own, and what a full disk needs: a file size limit standing in for it,
// with its signal ignored as the program does.
class ShotFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/zaf-shots-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(dir));
        folder = dir;
        getrlimit(RLIMIT_FSIZE, &limitBefore);
        signalBefore = signal(SIGXFSZ, SIG_IGN);
        const char *dataHome = std::getenv("XDG_DATA_HOME");
        hadDataHome = dataHome != nullptr;
        dataHomeBefore = dataHome ? dataHome : "";
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    void TearDown() override
    {
        setrlimit(RLIMIT_FSIZE, &limitBefore);
        signal(SIGXFSZ, signalBefore);
        if (hadDataHome)
            setenv("XDG_DATA_HOME", dataHomeBefore.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::system(("rm -rf " + folder).c_str());
    }

    void FillDiskAt(rlim_t bytes)
    {
        struct rlimit small = limitBefore;
        small.rlim_cur = bytes;
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    }

    std::string folder;
    struct rlimit limitBefore = {};
    void (*signalBefore)(int) = nullptr;
    bool hadDataHome = false;
    std::string dataHomeBefore;
};

// A picture that compresses badly: a PNG of it is as large as a BMP.
std::vector<uint16_t> Noise(void)
{
    std::vector<uint16_t> pixels(64 * 64);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = (uint16_t)((i * 2654435761u) >> 13);
    return pixels;
}

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines the player is told, in order; told from the saving thread.
class HeardNotices : public NoticeBoard {
public:
    void Notice(const std::string &text) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        told_.push_back(text);
    }
    std::vector<std::string> Told()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return told_;
    }

private:
    std::mutex lock_;
    std::vector<std::string> told_;
};

class FullDiskTest : public ShotFolderTest, public testing::WithParamInterface<const char *> {};

// The picture that does not fit leaves the file it would replace whole, no piece of itself, and
// says why.
TEST_P(FullDiskTest, LeavesTheOldFileWholeAndNoLitter)
{
    std::vector<uint16_t> pixels = Noise();
    std::string path = folder + "/shot." + GetParam();
    std::ofstream(path) << "the picture before";
    ASSERT_NO_FATAL_FAILURE(FillDiskAt(2000));
    std::string error;
    EXPECT_FALSE(WriteScreenshot(path, pixels.data(), 64, 64, 128, &error));
    EXPECT_EQ("'" + path + "': File too large", error);
    EXPECT_EQ("the picture before", ReadAll(path));
    EXPECT_EQ(std::vector<std::string>{"shot." + std::string(GetParam())}, FolderNames(folder));
}

INSTANTIATE_TEST_SUITE_P(Table, FullDiskTest, testing::Values("png", "bmp"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

// F12 on a full disk leaves no empty file in the screenshot folder, and tells the player why,
// the path quoted.
TEST_F(ShotFolderTest, TheKeyOnAFullDiskLeavesNoFileAndTellsWhy)
{
    std::vector<uint16_t> pixels = Noise();
    ASSERT_EQ(0, mkdir((folder + "/zaf").c_str(), 0755));
    ASSERT_EQ(0, mkdir((folder + "/zaf/screenshots").c_str(), 0755));
    // Room for the messages captured below, not for the picture.
    ASSERT_NO_FATAL_FAILURE(FillDiskAt(2000));
    HeardNotices notices;
    Screenshots shots({});
    shots.ScreenshotAsked(notices);
    testing::internal::CaptureStderr();
    shots.PictureShown(Frame(1, pixels));
    EXPECT_TRUE(shots.AllSaved());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("File too large")) << said;
    EXPECT_TRUE(FolderNames(folder + "/zaf/screenshots").empty());
    std::vector<std::string> told = notices.Told();
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ(0u, told[0].find("Screenshot not saved: '" + folder + "/zaf/screenshots/zaf-"))
        << told[0];
    EXPECT_EQ(told[0].size() - std::string(".png': File too large").size(),
              told[0].find(".png': File too large"))
        << told[0];
}

// Each press is told the name its picture was saved under, once saved.
TEST_F(ShotFolderTest, TheKeyTellsThePlayerTheNameOfEachPictureSaved)
{
    std::vector<uint16_t> pixels(64 * 64, 0x1234);
    HeardNotices notices;
    Screenshots shots({});
    shots.ScreenshotAsked(notices);
    shots.ScreenshotAsked(notices);
    testing::internal::CaptureStderr();
    shots.PictureShown(Frame(1, pixels));
    EXPECT_TRUE(shots.AllSaved());
    std::string said = testing::internal::GetCapturedStderr();
    std::vector<std::string> names = FolderNames(folder + "/zaf/screenshots");
    std::sort(names.begin(), names.end());
    ASSERT_EQ(2u, names.size()) << said;
    std::vector<std::string> told = notices.Told();
    std::sort(told.begin(), told.end());
    EXPECT_EQ((std::vector<std::string>{"Saved " + names[0], "Saved " + names[1]}), told);
}

// As a demo does not replace a read-only file, nor does a picture: the file is kept, the
// picture said to be unsaved, and the run told so.
TEST_F(ShotFolderTest, AReadOnlyFileIsNotReplaced)
{
    std::vector<uint16_t> pixels(64 * 64, 0x1234);
    for (const char *name : {"/kept.png", "/kept.bmp"}) {
        std::string path = folder + name;
        std::ofstream(path) << "the picture before";
        ASSERT_EQ(0, chmod(path.c_str(), 0444));
        // Root may write it, but is refused as well: nobody is meant to.
        std::string why = geteuid() == 0 ? "the file is read-only" : "Permission denied";
        Screenshots shots({{1, path}});
        testing::internal::CaptureStderr();
        shots.PictureShown(Frame(1, pixels));
        EXPECT_FALSE(shots.AllSaved()) << name;
        EXPECT_EQ("zaf: cannot save '" + path + "': cannot replace: " + why + "\n",
                  testing::internal::GetCapturedStderr());
        EXPECT_EQ("the picture before", ReadAll(path)) << name;

        std::string error;
        EXPECT_FALSE(WriteScreenshot(path, pixels.data(), 64, 64, 128, &error)) << name;
        EXPECT_EQ("'" + path + "': cannot replace: " + why, error);
        EXPECT_EQ("the picture before", ReadAll(path)) << name;
    }
}

struct MemoryCase {
    const char *name;
    const char *extension;
    FailedOn where;
};

void PrintTo(const MemoryCase &c, std::ostream *out)
{
    *out << c.name;
}

class OutOfMemoryTest : public ShotFolderTest, public testing::WithParamInterface<MemoryCase> {
protected:
    void TearDown() override
    {
        failFrom = SIZE_MAX;
        failedOn = NOWHERE;
        onTestThread = false;
        ShotFolderTest::TearDown();
    }
};

// Memory running out while a picture is encoded, PNG or BMP, costs that picture only: it is
// said by name, nothing of it is left, the run is told it was not saved, and the next one is
// saved. On the saving thread (the frame's copy fits, its encoding does not) or on the frame's
// own (not even the copy fits, so the frame saves it itself).
TEST_P(OutOfMemoryTest, CostsThatPictureOnlyAndIsSaidByName)
{
    const size_t PIXELS = 64 * 64;
    std::vector<uint16_t> pixels = Noise();
    std::string lost = folder + "/lost." + GetParam().extension;
    std::string next = folder + "/next." + GetParam().extension;
    Screenshots shots({{1, lost}, {2, next}});
    testing::internal::CaptureStderr();
    onTestThread = true;
    // The copy is two bytes a pixel, either encoding at least three.
    failFrom = GetParam().where == OTHER_THREAD ? PIXELS * 2 + 1 : PIXELS;
    shots.PictureShown(Frame(1, pixels));
    // Memory comes back once it has run out, on whichever thread was saving.
    for (int i = 0; i < 5000 && failedOn == NOWHERE; i++)
        usleep(1000);
    failFrom = SIZE_MAX;
    shots.PictureShown(Frame(2, pixels));
    EXPECT_FALSE(shots.AllSaved());
    EXPECT_EQ("zaf: cannot save '" + lost + "': out of memory\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(GetParam().where, failedOn.load()) << "where memory ran out";
    EXPECT_EQ(std::vector<std::string>{"next." + std::string(GetParam().extension)},
              FolderNames(folder));
}

INSTANTIATE_TEST_SUITE_P(Table, OutOfMemoryTest, testing::Values(
    MemoryCase{"PngOnTheSavingThread", "png", OTHER_THREAD},
    MemoryCase{"BmpOnTheSavingThread", "bmp", OTHER_THREAD},
    MemoryCase{"PngOnTheFramesThread", "png", TEST_THREAD},
    MemoryCase{"BmpOnTheFramesThread", "bmp", TEST_THREAD}),
    [](const testing::TestParamInfo<MemoryCase> &info) { return std::string(info.param.name); });

// The key's picture that memory runs out for is told to the player as well, and the next press
// is saved.
TEST_F(OutOfMemoryTest, TheKeysPictureIsToldToThePlayer)
{
    std::vector<uint16_t> pixels = Noise();
    HeardNotices notices;
    Screenshots shots({});
    testing::internal::CaptureStderr();
    shots.ScreenshotAsked(notices);
    // The frame's copy fits, the encoding does not.
    failFrom = 64 * 64 * 2 + 1;
    shots.PictureShown(Frame(1, pixels));
    for (int i = 0; i < 5000 && failedOn == NOWHERE; i++)
        usleep(1000);
    failFrom = SIZE_MAX;
    shots.ScreenshotAsked(notices);
    shots.PictureShown(Frame(2, pixels));
    shots.AllSaved();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("zaf: cannot save a screenshot: out of memory\n"))
        << said;
    std::vector<std::string> names = FolderNames(folder + "/zaf/screenshots");
    ASSERT_EQ(1u, names.size()) << said;
    EXPECT_EQ((std::vector<std::string>{"Screenshot not saved: out of memory", "Saved " + names[0]}),
              notices.Told());
}

// Presses come faster than frames when play is slow: each is a picture of its own, and the
// numbered pictures of the same frame are saved as well.
TEST_F(ShotFolderTest, EveryPressIsAPictureOfItsOwn)
{
    std::vector<uint16_t> pixels(64 * 64, 0x1234);
    Screenshots shots({{2, folder + "/two.bmp"}, {2, folder + "/two.png"}});
    HeardNotices notices;
    for (int i = 0; i < 3; i++)
        shots.ScreenshotAsked(notices);
    testing::internal::CaptureStderr();
    shots.PictureShown(Frame(1, pixels));
    shots.ScreenshotAsked(notices);
    shots.PictureShown(Frame(2, pixels));
    EXPECT_TRUE(shots.AllSaved());
    std::string said = testing::internal::GetCapturedStderr();
    std::vector<std::string> names = FolderNames(folder + "/zaf/screenshots");
    EXPECT_EQ(4u, names.size()) << said;
    for (const std::string &name : names)
        EXPECT_EQ(0, name.find("zaf-")) << name;
    EXPECT_EQ(64 * 64 * 3 + 54u, ReadAll(folder + "/two.bmp").size());
    EXPECT_EQ(0u, ReadAll(folder + "/two.png").find("\x89PNG")) << "a PNG inside";
}

} // namespace
