// gdi_test.cpp -- text drawn through a surface's device context: where, what colour, which face
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ddraw.h"
#include "platform/gdi/gdi.h"
#include "tests/support/test_window.h"
#include "platform/wingdi.h"

namespace {

// Read and Inked both take rows to be exactly W pixels wide.
const int W = 256, H = 64;
// "ИГРА" in cp1251, and the same word in UTF-8.
const char CP1251_WORD[] = "\xC8\xC3\xD0\xC0";
// Drawing this with SDL_ttf directly gives the picture the cp1251 word should come out as.
const char UTF8_WORD[] = "\xD0\x98\xD0\x93\xD0\xA0\xD0\x90";

// The function-local static makes one font for the process, shared by every GdiTest test and kept
// across them.
HFONT OverlayFont()
{
    static HFONT font = CreateFontA(12, 6, 0, 0, 10, 0, 0, 0, DEFAULT_CHARSET, OUT_STRING_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                    DEFAULT_PITCH | FF_DONTCARE, "Times New Roman");
    return font;
}

class GdiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is asked for before DirectDraw so a surface can be made at all.
        ASSERT_NE(TestWindow(), nullptr);
        ASSERT_EQ(DirectDrawCreateEx(nullptr, (LPVOID *)&dd, IID_IDirectDraw7, nullptr), DD_OK);
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = W;
        desc.dwHeight = H;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        ASSERT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
        DDBLTFX fx = {};
        fx.dwSize = sizeof fx;
        // A zeroed DDBLTFX fills with colour 0, so any nonzero pixel afterwards came from a draw.
        ASSERT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
        // Checking the font here fails each test at once instead of letting it draw nothing.
        ASSERT_NE(OverlayFont(), nullptr);
    }
    void TearDown() override
    {
        surface->Release();
        dd->Release();
    }

    // Draws as the game's overlay does: transparent background, the font, a colour.
    void Draw(int x, int y, const char *text, int count, COLORREF color)
    {
        // The DC is good only between GetDC and ReleaseDC; a second GetDC while it is out is
        // refused.
        HDC dc = nullptr;
        ASSERT_EQ(surface->GetDC(&dc), DD_OK);
        SetBkMode(dc, TRANSPARENT);
        SelectObject(dc, OverlayFont());
        SetTextColor(dc, color);
        EXPECT_TRUE(TextOutA(dc, x, y, text, count));
        ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
    }

    // Rows are copied by lPitch and packed W pixels apart, so pixel (x, y) is at y * W + x.
    std::vector<uint16_t> Read()
    {
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        std::vector<uint16_t> pixels;
        if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
            return pixels;
        for (int y = 0; y < H; y++) {
            const uint16_t *row =
                (const uint16_t *)((const char *)desc.lpSurface + y * desc.lPitch);
            pixels.insert(pixels.end(), row, row + W);
        }
        surface->Unlock(nullptr);
        return pixels;
    }

    // The rectangle holding every pixel that is not black; empty when there is none.
    static SDL_Rect Inked(const std::vector<uint16_t> &pixels)
    {
        // With no ink, left stays 256 and right 0, so the clamp gives a width of 0, e.g. {256, 64,
        // 0, 0} for an all-black surface.
        int left = W, top = H, right = 0, bottom = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (pixels[y * W + x] != 0) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    // Right and bottom are one past the last inked column and row.
                    right = std::max(right, x + 1);
                    bottom = std::max(bottom, y + 1);
                }
        return SDL_Rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }

    IDirectDraw7 *dd = nullptr;
    IDirectDrawSurface7 *surface = nullptr;
};

TEST_F(GdiTest, WhiteTextLandsInItsCellAndNowhereElse)
{
    Draw(8, 8, "Ver 1.0", 7, RGB(255, 255, 255));
    std::vector<uint16_t> pixels = Read();
    SDL_Rect ink = Inked(pixels);
    EXPECT_GE(ink.x, 8);
    EXPECT_LE(ink.x, 10) << "the V starts at the cell's left edge";
    EXPECT_GE(ink.y, 8);
    EXPECT_LE(ink.y + ink.h, 8 + 12) << "inside the 12-pixel cell";
    EXPECT_GE(ink.h, 7) << "capitals stand most of the cell high";
    // Seven characters at about 6 pixels each, allowing 7 apiece: no further right than 8 + 49.
    EXPECT_LE(ink.x + ink.w, 8 + 7 * 7) << "about 6 pixels a character";
    int white = 0;
    for (uint16_t p : pixels)
        white += (p >> 11) >= 25 && ((p >> 5) & 0x3F) >= 50 && (p & 0x1F) >= 25;
    EXPECT_GE(white, 20) << "the strokes' cores are white";
}

TEST_F(GdiTest, TextComesInTheColourAskedEvenWhenTheSameStringWasDrawnBefore)
{
    Draw(8, 8, "Ver 1.0", 7, RGB(255, 255, 255));
    DDBLTFX fx = {};
    fx.dwSize = sizeof fx;
    // Back to black, so only the red draw's pixels are counted.
    ASSERT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    Draw(8, 8, "Ver 1.0", 7, RGB(255, 0, 0));
    int red = 0, other = 0;
    for (uint16_t p : Read()) {
        // Masking with 0x07FF keeps green and blue; a red pixel, faint edges included, has
        // neither, while any pixel that has them counts as other.
        if ((p >> 11) >= 25 && (p & 0x07FF) == 0)
            red++;
        else if (p != 0 && (p & 0x07FF) != 0)
            other++;
    }
    EXPECT_GE(red, 20);
    EXPECT_EQ(other, 0) << "pixels with green or blue in them";
}

TEST_F(GdiTest, AnsiTextIsReadAsCp1251)
{
    Draw(0, 0, CP1251_WORD, 4, RGB(255, 255, 255));
    std::vector<uint16_t> drawn = Read();

    // The expected picture is the UTF-8 word drawn straight by SDL_ttf at 0,0 in the same face, so
    // equal pixels mean the cp1251 bytes became the same characters.
    TTF_Font *face = FaceOf(OverlayFont());
    ASSERT_NE(face, nullptr);
    SDL_Surface *expected = TTF_RenderUTF8_Blended(face, UTF8_WORD, SDL_Color{255, 255, 255, 255});
    ASSERT_NE(expected, nullptr);
    // The comparison surface is made in the same RGB565 layout as the DirectDraw surface, so the
    // pixel values can be compared one by one.
    SDL_Surface *black = SDL_CreateRGBSurfaceWithFormat(0, W, H, 16, SDL_PIXELFORMAT_RGB565);
    SDL_BlitSurface(expected, nullptr, black, nullptr);
    int differ = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            differ +=
                drawn[y * W + x] != ((uint16_t *)((char *)black->pixels + y * black->pitch))[x];
    EXPECT_EQ(differ, 0) << "pixels unlike the word drawn from UTF-8";
    SDL_FreeSurface(black);
    SDL_FreeSurface(expected);
}

TEST_F(GdiTest, TimesNewRomanIsLiberationSerifTwelvePixelsHighSixWide)
{
    TTF_Font *face = FaceOf(OverlayFont());
    ASSERT_NE(face, nullptr);
    // The asked-for Times New Roman comes out as this family.
    EXPECT_EQ(std::string(TTF_FontFaceFamilyName(face)), "Liberation Serif");
    EXPECT_EQ(TTF_FontHeight(face), 12);
    int width = 0, height = 0;
    const char sample[] = "abcdefghijklmnopqrstuvwxyz ";
    ASSERT_EQ(TTF_SizeUTF8(face, sample, &width, &height), 0);
    // The sample is 27 characters, so the mean advance is width / 27; e.g. a width of 162 gives
    // exactly 6.0.
    EXPECT_NEAR(width / 27.0, 6.0, 0.3);
}

TEST_F(GdiTest, AHandleThatIsNoLiveDeviceContextIsRefused)
{
    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    HDC again = nullptr;
    EXPECT_EQ(surface->GetDC(&again), DDERR_DCALREADYCREATED);
    // A handle never handed out is refused, and the real DC stays out until its own release.
    EXPECT_EQ(surface->ReleaseDC(reinterpret_cast<HDC>(0x1234)), DDERR_INVALIDPARAMS);
    ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);

    // A DC already released, one never issued, and null; each call returns its failure value:
    // null, 0, 0xFFFFFFFF and FALSE.
    HDC strangers[] = {dc, reinterpret_cast<HDC>(0x1234), nullptr};
    for (HDC stranger : strangers) {
        EXPECT_EQ(SelectObject(stranger, OverlayFont()), nullptr);
        EXPECT_EQ(SetBkMode(stranger, TRANSPARENT), 0);
        EXPECT_EQ(SetTextColor(stranger, 0), 0xFFFFFFFFu);
        EXPECT_FALSE(TextOutA(stranger, 8, 8, "Ver 1.0", 7));
    }
    // Had any call gone through, Inked would have found some width.
    EXPECT_EQ(Inked(Read()).w, 0) << "something was drawn";

    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    // An unknown object is refused, while a stock brush is taken and the object it replaces is
    // returned.
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
    EXPECT_NE(SelectObject(dc, GetStockObject(BLACK_BRUSH)), nullptr);
    // No text, or a negative count, draws nothing and fails.
    EXPECT_FALSE(TextOutA(dc, 8, 8, nullptr, 7));
    EXPECT_FALSE(TextOutA(dc, 8, 8, "Ver", -1));
    ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
}

// fontconfig's first reading may run in its own process from the start of the run: a font
// made while it runs, or after a close that came before it finished, is the very font made
// without it. Closing every font, this comes last: the other tests keep one font throughout.
TEST(FontSearchTest, AFontMadeWhileTheSearchRunsIsTheOneMadeWithoutIt)
{
    // The family name and the sample's size stand for a font, so two fonts compare equal only when
    // face and metrics match.
    auto Describe = [](HFONT font) -> std::string {
        TTF_Font *face = FaceOf(font);
        int width = 0, height = 0;
        if (face == nullptr ||
            TTF_SizeUTF8(face, "abcdefghijklmnopqrstuvwxyz ", &width, &height) != 0)
            return "no face";
        return std::string(TTF_FontFaceFamilyName(face)) + " " + std::to_string(width) + "x" +
               std::to_string(height);
    };
    auto Make = [] {
        return CreateFontA(12, 6, 0, 0, 10, 0, 0, 0, DEFAULT_CHARSET, OUT_STRING_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           "Times New Roman");
    };
    // With every font closed, Make loads its face afresh instead of finding one already open.
    CloseAllFonts();
    std::string without = Describe(Make());
    ASSERT_NE(without, "no face");
    CloseAllFonts();
    StartFontSearch();
    EXPECT_EQ(Describe(Make()), without);
    CloseAllFonts();
    StartFontSearch();
    CloseAllFonts();
    EXPECT_EQ(Describe(Make()), without);
    CloseAllFonts();
}

// The search's process, ended from outside (fontconfig aborted on a failed check, the system's
// memory killer chose it), leaves the program without text and with the reason, and is not started again for
// every later font; a new run starts a new one.
struct DeadSearch {
    // Used as the instance's name suffix.
    const char *name;
    int signal;
    // The reason FindFontFile must report after the signal.
    const char *said;
};

class DeadFontSearchTest : public testing::TestWithParam<DeadSearch> {
protected:
    // Ending the search after each test leaves the next one to start its own.
    void TearDown() override { EndFontSearch(); }

    // The search's process: this test program's only child.
    static pid_t Searcher()
    {
        // The main thread's children file lists child process ids; when it is empty nothing is
        // read and child keeps -1.
        std::ifstream children("/proc/self/task/" + std::to_string(getpid()) + "/children");
        pid_t child = -1;
        children >> child;
        return child;
    }
};

TEST_P(DeadFontSearchTest, SaysHowItEndedAndIsNotStartedAgain)
{
    // Ending any earlier search first makes the child found below this run's.
    EndFontSearch();
    StartFontSearch();
    pid_t searcher = Searcher();
    ASSERT_GT(searcher, 0) << "the search runs in a child process";
    ASSERT_EQ(0, kill(searcher, GetParam().signal));
    char path[4096] = "";
    int index = 0;
    const char *why = "";
    // The lookup fails and why points to the reason, e.g. "the font search ended by signal 9
    // (Killed)".
    EXPECT_FALSE(FindFontFile("Times New Roman", 400, false, path, sizeof path, &index, &why));
    EXPECT_STREQ(GetParam().said, why);
    EXPECT_EQ(-1, Searcher()) << "the process is reaped, and no other started";
    EXPECT_FALSE(FindFontFile("Arial", 400, false, path, sizeof path, &index, &why));
    EXPECT_STREQ(GetParam().said, why);
    EXPECT_EQ(-1, Searcher());

    // Once ended, the next lookup starts a search again and fills path.
    EndFontSearch();
    EXPECT_TRUE(FindFontFile("Times New Roman", 400, false, path, sizeof path, &index, &why))
        << why;
    EXPECT_NE('\0', path[0]);
}

// The last argument names each instance by its name field, e.g.
// Signals/DeadFontSearchTest.SaysHowItEndedAndIsNotStartedAgain/Killed.
INSTANTIATE_TEST_SUITE_P(Signals, DeadFontSearchTest, testing::Values(
    DeadSearch{"Aborted", SIGABRT, "the font search ended by signal 6 (Aborted)"},
    DeadSearch{"Killed", SIGKILL, "the font search ended by signal 9 (Killed)"}),
    [](const testing::TestParamInfo<DeadSearch> &info) { return std::string(info.param.name); });

} // namespace
