// blt_test.cpp -- fills, keyed and plain copies, clipping and the surface stand-in's lock rules
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ddraw.h"
#include "platform/wingdi.h"
#include "platform/ddraw/keyed_copy.h"
#include "platform/video/lanes.h"
#include "tests/support/test_window.h"

namespace {

// Builds 16-bit DirectDraw surfaces and checks fills, keyed and plain blits, clipping and lock
// rules by reading every pixel back and comparing it with a per-pixel rule. BltTest owns the
// DirectDraw object and every surface it makes. Its helpers fill through Blt, read and write
// through Lock at the reported pitch, and attach a one-rectangle clipper. MakeSource also records
// what it wrote in sourcePixels, so the expected results can be worked out. The KeyedCopy and
// PlainCopyOntoKey tests call the row routines directly, on plain vectors, with no surface.
const uint16_t MARK = 0x1234;
// The colour key given to keyed sources; a keyed copy skips every source pixel equal to it.
const uint16_t KEY = 0x0000;

// Every surface from Make is kept in made, and TearDown releases all of them before the DirectDraw
// object.
class BltTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT in SetUp ends the test here, so dd stays null and TearDown skips its release.
        ASSERT_NE(TestWindow(), nullptr);
        ASSERT_EQ(DirectDrawCreateEx(nullptr, (LPVOID *)&dd, IID_IDirectDraw7, nullptr), DD_OK);
    }
    void TearDown() override
    {
        for (IDirectDrawSurface7 *s : made)
            s->Release();
        if (dd)
            dd->Release();
    }

    // Odd widths on purpose: rows then carry padding, so the pitch exceeds the width.
    IDirectDrawSurface7 *Make(int width, int height)
    {
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = (DWORD)width;
        desc.dwHeight = (DWORD)height;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        IDirectDrawSurface7 *surface = nullptr;
        // Pushed into made so TearDown releases it, whatever the test body does.
        EXPECT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
        made.push_back(surface);
        return surface;
    }

    // A null rect fills the whole surface. The Blt result is returned untouched, so tests can
    // check refusals as well as success.
    static HRESULT Fill(IDirectDrawSurface7 *surface, DWORD color, RECT *rect)
    {
        DDBLTFX fx = {};
        fx.dwSize = sizeof fx;
        fx.dwFillColor = color;
        return surface->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }

    // Reads every pixel through the lock, row by row at the reported pitch.
    static std::vector<uint16_t> Read(IDirectDrawSurface7 *surface)
    {
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        std::vector<uint16_t> pixels;
        // A failed lock yields an empty vector, which then fails any comparison with a full pixel
        // list on its size.
        if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
            return pixels;
        for (DWORD y = 0; y < desc.dwHeight; y++) {
            // lPitch counts bytes, so the row is found through a char pointer: a 9-wide surface
            // has at least 18 bytes per row.
            const uint16_t *row =
                (const uint16_t *)((const char *)desc.lpSurface + y * desc.lPitch);
            pixels.insert(pixels.end(), row, row + desc.dwWidth);
        }
        surface->Unlock(nullptr);
        return pixels;
    }

    // Takes pixels packed at width per row, with no padding, so pixels must hold at least width
    // times height values. An ASSERT here ends only this helper, not the test.
    static void Write(IDirectDrawSurface7 *surface, const std::vector<uint16_t> &pixels)
    {
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        for (DWORD y = 0; y < desc.dwHeight; y++)
            memcpy((char *)desc.lpSurface + y * desc.lPitch, &pixels[y * desc.dwWidth],
                   desc.dwWidth * 2);
        surface->Unlock(nullptr);
    }

    // The region is an RGNDATAHEADER followed directly by its one RECT, which is the RGNDATA
    // layout; the header's bounds are the same rectangle.
    void ClipTo(IDirectDrawSurface7 *surface, RECT rect)
    {
        IDirectDrawClipper *clipper = nullptr;
        ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
        struct {
            RGNDATAHEADER header;
            RECT rects[1];
        } region = {{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 1, sizeof(RECT), rect}, {rect}};
        ASSERT_EQ(clipper->SetClipList((RGNDATA *)&region, 0), DD_OK);
        ASSERT_EQ(surface->SetClipper(clipper), DD_OK);
        clipper->Release();
    }

    // A source whose pixels all differ, with keyed (black) pixels scattered through it.
    IDirectDrawSurface7 *MakeSource(int width, int height, bool keyed)
    {
        IDirectDrawSurface7 *source = Make(width, height);
        sourcePixels.assign((size_t)width * height, 0);
        // Every fifth pixel (i = 2, 7, 12, ...) is KEY; the rest are 0x0800 + i, all distinct.
        // With at most 147 pixels they stay clear of MARK. sourcePixels is overwritten on each
        // call, so it describes only the newest source.
        for (int i = 0; i < width * height; i++)
            sourcePixels[i] = (i % 5 == 2) ? KEY : (uint16_t)(0x0800 + i);
        Write(source, sourcePixels);
        if (keyed) {
            // The low and high ends of the key range are both KEY, so exactly one colour is keyed.
            DDCOLORKEY key = {KEY, KEY};
            EXPECT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        }
        return source;
    }

    IDirectDraw7 *dd = nullptr;
    std::vector<IDirectDrawSurface7 *> made;
    std::vector<uint16_t> sourcePixels;
};

TEST_F(BltTest, FillsTheWholeSurfaceOrJustTheRectangle)
{
    IDirectDrawSurface7 *surface = Make(9, 7);
    // Only the pixel's 16 bits count.
    ASSERT_EQ(Fill(surface, 0x1F81F, nullptr), DD_OK);
    RECT rect = {2, 3, 5, 7};
    ASSERT_EQ(Fill(surface, 0x07E0, &rect), DD_OK);
    std::vector<uint16_t> pixels = Read(surface);
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 9; x++) {
            // Rectangles exclude their right and bottom edges: {2, 3, 5, 7} covers x 2 to 4 and y
            // 3 to 6, which is 12 pixels.
            bool inside = x >= 2 && x < 5 && y >= 3 && y < 7;
            EXPECT_EQ(pixels[y * 9 + x], inside ? 0x07E0 : 0xF81F) << "at " << x << "," << y;
        }
}

// x and y give where the source rectangle's top-left lands on the destination.
struct KeyedCase {
    const char *name;
    LONG x;
    LONG y;
    RECT source;
};

// The source is 21x7 (two full 8-pixel runs and a tail), the destination 29x13 with a clipper
// over all of it; each case reaches past a different edge or corner.
const KeyedCase KEYED_CASES[] = {
    {"inside", 4, 3, {0, 0, 21, 7}},
    {"past the left", -5, 3, {0, 0, 21, 7}},
    {"past the top", 4, -4, {0, 0, 21, 7}},
    {"past the right", 20, 3, {0, 0, 21, 7}},
    {"past the bottom", 4, 10, {0, 0, 21, 7}},
    {"top-left corner", -3, -2, {0, 0, 21, 7}},
    {"top-right corner", 25, -6, {0, 0, 21, 7}},
    {"bottom-left corner", -20, 12, {0, 0, 21, 7}},
    {"bottom-right corner", 28, 12, {0, 0, 21, 7}},
    {"wholly outside", 29, 0, {0, 0, 21, 7}},
    {"part of the source, past the top-left", -1, -2, {3, 1, 12, 6}},
    {"part of the source, past the bottom-right", 24, 9, {5, 2, 18, 7}},
};

TEST_F(BltTest, KeyedCopyIsCutAtEveryEdgeByTheClipper)
{
    const int W = 29, H = 13, SW = 21, SH = 7;
    // Each case gets a fresh source and destination; all of them pile up in made until TearDown.
    for (const KeyedCase &c : KEYED_CASES) {
        SCOPED_TRACE(c.name);
        IDirectDrawSurface7 *source = MakeSource(SW, SH, true);
        IDirectDrawSurface7 *dest = Make(W, H);
        ClipTo(dest, RECT{0, 0, W, H});
        ASSERT_EQ(Fill(dest, MARK, nullptr), DD_OK);
        RECT from = c.source;
        // The destination rectangle matches the source rectangle's size and may hold negative
        // coordinates; only the clipper keeps the copy on the surface.
        RECT to = {c.x, c.y, c.x + (from.right - from.left), c.y + (from.bottom - from.top)};
        ASSERT_EQ(dest->Blt(&to, source, &from, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);

        std::vector<uint16_t> got = Read(dest);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                uint16_t expected = MARK;
                if (x >= to.left && x < to.right && y >= to.top && y < to.bottom) {
                    // Maps a destination pixel back into the source. In "past the left" (x = -5),
                    // destination column 0 takes source column 5, and columns -5 to -1 are clipped
                    // away. In "wholly outside", to.left equals W, so every pixel must stay MARK
                    // while the Blt still returns DD_OK.
                    uint16_t s = sourcePixels[(y - c.y + from.top) * SW + (x - c.x + from.left)];
                    if (s != KEY)
                        expected = s;
                }
                ASSERT_EQ(got[y * W + x], expected) << "at " << x << "," << y;
            }
    }
}

// The source has a key, but without DDBLT_KEYSRC every pixel, keyed ones included, is copied. Null
// rectangles mean whole surfaces of the same size.
TEST_F(BltTest, PlainCopyTakesKeyedPixelsToo)
{
    IDirectDrawSurface7 *source = MakeSource(7, 3, true);
    IDirectDrawSurface7 *dest = Make(7, 3);
    ASSERT_EQ(Fill(dest, MARK, nullptr), DD_OK);
    ASSERT_EQ(dest->Blt(nullptr, source, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Read(dest), sourcePixels);
}

// A fill of the whole surface may wait for the next whole keyed copy, which writes the fill's
// colour where the source is transparent; whatever reaches the pixels first sees the fill.
struct WholeFillCase {
    // Shown by SCOPED_TRACE, so a failure names its case.
    const char *name;
    // Does something to dest (21x7, just filled with MARK) with source (21x7, keyed);
    // returns what dest, or the copy it was read into, then holds.
    std::vector<uint16_t> (*access)(BltTest *test, IDirectDrawSurface7 *dest,
                                    IDirectDrawSurface7 *source);
    // The pixel expected at i, given the source's pixel there.
    uint16_t (*expected)(int i, uint16_t source);
};

// Makes the protected helpers public, so the captureless lambdas in WHOLE_FILL_CASES, which sit
// outside the class, can call them.
class WholeFillTest : public BltTest {
public:
    using BltTest::Fill;
    using BltTest::Make;
    using BltTest::Read;
};

const WholeFillCase WHOLE_FILL_CASES[] = {
    {"a lock", [](BltTest *, IDirectDrawSurface7 *dest, IDirectDrawSurface7 *) {
         return WholeFillTest::Read(dest);
     },
     [](int, uint16_t) { return MARK; }},
    {"a keyed copy of the whole source",
     [](BltTest *, IDirectDrawSurface7 *dest, IDirectDrawSurface7 *source) {
         dest->Blt(nullptr, source, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr);
         return WholeFillTest::Read(dest);
     },
     [](int, uint16_t s) { return s == KEY ? MARK : s; }},
    {"a keyed copy of part", [](BltTest *, IDirectDrawSurface7 *dest, IDirectDrawSurface7 *source) {
         // Leaves out column 20, so pixels with i % 21 == 20 keep the fill whatever the source
         // holds there.
         RECT part = {0, 0, 20, 7};
         dest->Blt(&part, source, &part, DDBLT_KEYSRC | DDBLT_WAIT, nullptr);
         return WholeFillTest::Read(dest);
     },
     [](int i, uint16_t s) { return (i % 21 == 20 || s == KEY) ? MARK : s; }},
    {"a plain copy of the whole source",
     [](BltTest *, IDirectDrawSurface7 *dest, IDirectDrawSurface7 *source) {
         dest->Blt(nullptr, source, nullptr, DDBLT_WAIT, nullptr);
         return WholeFillTest::Read(dest);
     },
     [](int, uint16_t s) { return s; }},
    {"a whole fill of the key, then a keyed copy",
     [](BltTest *, IDirectDrawSurface7 *dest, IDirectDrawSurface7 *source) {
         // Once the fill equals the key, the keyed holes show KEY, which is the source's own
         // value, so the whole result matches the source.
         WholeFillTest::Fill(dest, KEY, nullptr);
         dest->Blt(nullptr, source, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr);
         return WholeFillTest::Read(dest);
     },
     [](int, uint16_t s) { return s; }},
    {"a second whole fill, then a keyed copy",
     [](BltTest *, IDirectDrawSurface7 *dest, IDirectDrawSurface7 *source) {
         // The second fill replaces the first, so the holes show 0x07E0 rather than MARK.
         WholeFillTest::Fill(dest, 0x07E0, nullptr);
         dest->Blt(nullptr, source, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr);
         return WholeFillTest::Read(dest);
     },
     [](int, uint16_t s) { return s == KEY ? (uint16_t)0x07E0 : s; }},
    {"a copy from it", [](BltTest *test, IDirectDrawSurface7 *dest, IDirectDrawSurface7 *) {
         // The cast is needed to reach Make. The source is unused here: the fill has to reach the
         // pixels before dest is read as a blit source.
         IDirectDrawSurface7 *other = static_cast<WholeFillTest *>(test)->Make(21, 7);
         other->Blt(nullptr, dest, nullptr, DDBLT_WAIT, nullptr);
         return WholeFillTest::Read(other);
     },
     [](int, uint16_t) { return MARK; }},
};

TEST_F(WholeFillTest, EveryLaterAccessSeesTheFill)
{
    for (const WholeFillCase &c : WHOLE_FILL_CASES) {
        SCOPED_TRACE(c.name);
        IDirectDrawSurface7 *source = MakeSource(21, 7, true);
        IDirectDrawSurface7 *dest = Make(21, 7);
        ASSERT_EQ(Fill(dest, MARK, nullptr), DD_OK);
        std::vector<uint16_t> got = c.access(this, dest, source);
        // Checked before the loop, so a short read fails the case instead of indexing past got.
        ASSERT_EQ(got.size(), sourcePixels.size());
        for (size_t i = 0; i < got.size(); i++)
            ASSERT_EQ(got[i], c.expected((int)i, sourcePixels[i])) << "pixel " << i;
    }
}

// Text drawn through a device context lands on the fill: the fill is written when the context
// is handed out, not afterwards over the text.
TEST_F(WholeFillTest, TextDrawnAfterTheFillStays)
{
    IDirectDrawSurface7 *dest = Make(64, 24);
    ASSERT_EQ(Fill(dest, MARK, nullptr), DD_OK);
    HFONT font = CreateFontA(16, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, OUT_STRING_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             "sans-serif");
    ASSERT_NE(font, nullptr);
    HDC dc = nullptr;
    ASSERT_EQ(dest->GetDC(&dc), DD_OK);
    // A transparent background leaves the fill under the glyphs untouched.
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, 2, 2, "WWW", 3);
    ASSERT_EQ(dest->ReleaseDC(dc), DD_OK);
    std::vector<uint16_t> got = Read(dest);
    long white = 0, fill = 0;
    for (uint16_t p : got) {
        white += p == 0xFFFF;
        fill += p == MARK;
    }
    // Of 64 × 24 = 1536 pixels, more than 768 must still hold MARK, so the fill was not written
    // over the text.
    EXPECT_GT(white, 20) << "the text is there";
    EXPECT_GT(fill, (long)got.size() / 2) << "on the fill";
}

// Each rectangle goes past the 9 × 9 surface by one pixel, for example {6, 0, 10, 4} with right
// 10, or lies wholly outside it. With no clipper, both the keyed blit and the fill are refused,
// and all 81 pixels stay MARK.
TEST_F(BltTest, WithoutAClipperARectanglePastTheEdgeIsRefusedAndNothingDrawn)
{
    IDirectDrawSurface7 *source = MakeSource(4, 4, true);
    IDirectDrawSurface7 *dest = Make(9, 9);
    ASSERT_EQ(Fill(dest, MARK, nullptr), DD_OK);
    const RECT outside[] = {
        {-1, 0, 3, 4}, {0, -1, 4, 3}, {6, 0, 10, 4}, {0, 6, 4, 10}, {20, 20, 24, 24}};
    for (RECT to : outside) {
        EXPECT_EQ(dest->Blt(&to, source, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr),
                  DDERR_INVALIDRECT)
            << "dest " << to.left << "," << to.top;
        EXPECT_EQ(Fill(dest, 0, &to), DDERR_INVALIDRECT);
    }
    EXPECT_EQ(Read(dest), std::vector<uint16_t>(81, MARK));
}

TEST_F(BltTest, BadRequestsFailWithoutDrawing)
{
    IDirectDrawSurface7 *keyed = MakeSource(4, 4, true);
    IDirectDrawSurface7 *unkeyed = MakeSource(4, 4, false);
    IDirectDrawSurface7 *dest = Make(9, 9);
    ClipTo(dest, RECT{0, 0, 9, 9});
    ASSERT_EQ(Fill(dest, MARK, nullptr), DD_OK);
    RECT wider = {0, 0, 5, 4};
    RECT pastSource = {2, 2, 6, 6};
    RECT reversed = {4, 0, 0, 4};
    RECT to = {0, 0, 4, 4};
    // A 5-wide destination for a 4-wide source would mean stretching.
    EXPECT_EQ(dest->Blt(&wider, keyed, nullptr, DDBLT_KEYSRC, nullptr), DDERR_UNSUPPORTED);
    // {2, 2, 6, 6} reaches past the 4 × 4 source.
    EXPECT_EQ(dest->Blt(&to, keyed, &pastSource, DDBLT_KEYSRC, nullptr), DDERR_INVALIDRECT);
    EXPECT_EQ(dest->Blt(&reversed, keyed, nullptr, DDBLT_KEYSRC, nullptr), DDERR_INVALIDRECT);
    EXPECT_EQ(dest->Blt(&to, unkeyed, nullptr, DDBLT_KEYSRC, nullptr), DDERR_NOCOLORKEY);
    // Without DDBLT_COLORFILL a source is needed; with it, a DDBLTFX is needed.
    EXPECT_EQ(dest->Blt(&to, nullptr, nullptr, 0, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(dest->Blt(&to, nullptr, nullptr, DDBLT_COLORFILL, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(Read(dest), std::vector<uint16_t>(81, MARK));
}

TEST_F(BltTest, ALockedSurfaceRefusesBlitsAndDeviceContexts)
{
    IDirectDrawSurface7 *source = MakeSource(4, 4, true);
    IDirectDrawSurface7 *dest = Make(4, 4);
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(dest->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // Locks do not nest: a second Lock on a locked surface is refused.
    EXPECT_EQ(dest->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(Fill(dest, 0, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(dest->Blt(nullptr, source, nullptr, DDBLT_KEYSRC, nullptr), DDERR_SURFACEBUSY);
    HDC dc = nullptr;
    EXPECT_EQ(dest->GetDC(&dc), DDERR_SURFACEBUSY);
    EXPECT_EQ(dc, nullptr);
    // A locked source is as busy as a locked destination.
    EXPECT_EQ(source->Blt(nullptr, dest, nullptr, 0, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(dest->Unlock(nullptr), DD_OK);
    // Only one Unlock is accepted per Lock.
    EXPECT_EQ(dest->Unlock(nullptr), DDERR_NOTLOCKED);
    EXPECT_EQ(Fill(dest, 0, nullptr), DD_OK);

    // A handed-out device context makes the surface as busy as a lock does.
    ASSERT_EQ(dest->GetDC(&dc), DD_OK);
    EXPECT_EQ(dest->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(Fill(dest, 0, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(dest->ReleaseDC(dc), DD_OK);
    // The second release of the same context is refused.
    EXPECT_EQ(dest->ReleaseDC(dc), DDERR_INVALIDPARAMS);
}

TEST_F(BltTest, LockReportsTheSurfaceItsPitchAndFormat)
{
    IDirectDrawSurface7 *surface = Make(7, 5);
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_SURFACEMEMORYPTR | DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(desc.dwSize, sizeof desc);
    EXPECT_EQ(desc.dwWidth, 7u);
    EXPECT_EQ(desc.dwHeight, 5u);
    // 7 pixels of 2 bytes need at least 14 bytes per row; anything more is padding.
    EXPECT_GE(desc.lPitch, 14);
    EXPECT_NE(desc.lpSurface, nullptr);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u);
    surface->Unlock(nullptr);

    DDPIXELFORMAT format = {};
    format.dwSize = sizeof format;
    ASSERT_EQ(surface->GetPixelFormat(&format), DD_OK);
    EXPECT_EQ(format.dwRGBBitCount, 16u);
    // Masks of the 5.6.5 layout: red in the top 5 bits, green in the middle 6, blue in the low 5.
    EXPECT_EQ(format.dwRBitMask, 0xF800u);
    EXPECT_EQ(format.dwGBitMask, 0x07E0u);
    EXPECT_EQ(format.dwBBitMask, 0x001Fu);
}

// The vector runs and the scalar tail must agree with a plain per-pixel rule at every width,
// over any destination and over one known to be all one colour, and so must the fill. The copy
// onto a fill is checked at each width of register, whichever this processor would pick.
TEST(KeyedCopy, MatchesThePerPixelRuleAtEveryRowWidth)
{
    using CopyOnFill = void (*)(uint16_t *, long, const uint16_t *, long, int, int, uint16_t,
                                uint16_t);
    std::vector<CopyOnFill> copiesOnFill = {CopyKeyedOnFill16, CopyKeyedOnFill16Narrow};
    // The wide version joins the list only where RunsWideLanes allows it.
    if (RunsWideLanes())
        copiesOnFill.push_back(CopyKeyedOnFill16Wide);
    // Widths 0 through 40 reach the vector runs and every tail length; width 0 must write nothing.
    // The two rows lie end to end: the pitch is width × 2 bytes for 16-bit pixels and width bytes
    // for 8-bit ones.
    for (int width = 0; width <= 40; width++) {
        std::vector<uint16_t> source(width * 2), dest(width * 2, MARK);
        std::vector<uint8_t> source8(width * 2), dest8(width * 2, 0x34);
        for (int i = 0; i < width * 2; i++) {
            // Every third pixel is the key (0xF81F or 0x1F). The rest are i + 1, which never
            // matches the key, MARK or 0x34.
            source[i] = (i % 3 == 0) ? 0xF81F : (uint16_t)(i + 1);
            source8[i] = (i % 3 == 0) ? 0x1F : (uint8_t)(i + 1);
        }
        // dest starts as MARK, so after this reference copy the keyed pixels still hold MARK.
        CopyKeyed16(dest.data(), width * 2, source.data(), width * 2, width, 2, 0xF81F);
        CopyKeyed8(dest8.data(), width, source8.data(), width, width, 2, 0x1F);
        for (int i = 0; i < width * 2; i++) {
            ASSERT_EQ(dest[i], i % 3 == 0 ? MARK : source[i])
                << "width " << width << " pixel " << i;
            ASSERT_EQ(dest8[i], i % 3 == 0 ? 0x34 : source8[i])
                << "width " << width << " pixel " << i;
        }
        for (size_t c = 0; c < copiesOnFill.size(); c++) {
            // Starts at 0 rather than MARK, so the routine must write the fill colour itself into
            // every keyed pixel to match dest.
            std::vector<uint16_t> onFill(width * 2, 0);
            copiesOnFill[c](onFill.data(), width * 2, source.data(), width * 2, width, 2, 0xF81F,
                            MARK);
            EXPECT_EQ(onFill, dest) << "width " << width << ", copy " << c;
        }
        std::vector<uint16_t> onFill(width * 2, 0);
        std::vector<uint8_t> onFill8(width * 2, 0);
        CopyKeyedOnFill8(onFill8.data(), width, source8.data(), width, width, 2, 0x1F, 0x34);
        EXPECT_EQ(onFill8, dest8) << "width " << width;
        // Reuses the buffers: the fill must cover both rows completely, whatever they held before.
        Fill16(onFill.data(), width * 2, width, 2, 0x5555);
        Fill8(onFill8.data(), width, width, 2, 0x55);
        EXPECT_EQ(onFill, std::vector<uint16_t>(width * 2, 0x5555)) << "width " << width;
        EXPECT_EQ(onFill8, std::vector<uint8_t>(width * 2, 0x55)) << "width " << width;
    }
}

// Filled with the key itself, the copy is a plain one: every source pixel, keyed or not, and
// nothing past the end of a row, whether the rows lie end to end or with room between them.
struct PitchCase {
    const char *name;
    int width;
    long sourcePitch;
    long destPitch;
};

void PrintTo(const PitchCase &c, std::ostream *out)
{
    *out << c.width << " pixels, pitches " << c.sourcePitch << " to " << c.destPitch;
}

class PlainCopyOntoKey : public testing::TestWithParam<PitchCase> {};

TEST_P(PlainCopyOntoKey, CopiesEveryPixelAndNoPadding)
{
    const PitchCase &c = GetParam();
    const int HEIGHT = 7;
    // Converts the byte pitches to strides in pixels: 26 bytes is 13 pixels.
    long sourceStride = c.sourcePitch / 2, destStride = c.destPitch / 2;
    // Source padding holds 0xBEEF and destination padding holds MARK. A copy that ran past the
    // width would carry 0xBEEF into dest or overwrite MARK there.
    std::vector<uint16_t> source(sourceStride * HEIGHT, 0xBEEF);
    std::vector<uint16_t> dest(destStride * HEIGHT, MARK);
    for (int y = 0; y < HEIGHT; y++)
        for (int x = 0; x < c.width; x++)
            source[y * sourceStride + x] = (x % 4 == 0) ? 0 : (uint16_t)(y * c.width + x + 1);
    CopyKeyedOnFill16(dest.data(), c.destPitch, source.data(), c.sourcePitch, c.width, HEIGHT,
                      0, 0);
    for (int y = 0; y < HEIGHT; y++)
        for (long x = 0; x < destStride; x++)
            ASSERT_EQ(dest[y * destStride + x], x < c.width ? source[y * sourceStride + x] : MARK)
                << "row " << y << " column " << x;
}

// An odd width of 16-bit pixels leaves two bytes between rows of 4-byte aligned surfaces.
INSTANTIATE_TEST_SUITE_P(Pitches, PlainCopyOntoKey, testing::Values(
    PitchCase{"RowsEndToEnd", 13, 26, 26},
    PitchCase{"DestinationRowsApart", 13, 26, 32},
    PitchCase{"SourceRowsApart", 21, 44, 42},
    PitchCase{"OddWidthBothAlignedAlike", 21, 44, 44}),
    [](const testing::TestParamInfo<PitchCase> &info) { return std::string(info.param.name); });

} // namespace
