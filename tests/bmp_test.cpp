// bmp_test.cpp -- the bitmap loader on ImageMagick's files and on damaged files built here
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "display/bmp.h"
#include "display/display.h"
#include "display/pixel.h"
#include "tests/bmp_file.h"
#include "tests/display_reset.h"

// The colours of tests/data/colours.ppm, top row first.
static const int COLOURS_WIDTH = 8;
static const int COLOURS_HEIGHT = 3;
static const uint8_t COLOURS[COLOURS_HEIGHT][COLOURS_WIDTH][3] = {
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}, {48, 32, 16},
     {128, 128, 128}, {8, 4, 8}},
    {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}, {130, 140, 150},
     {160, 170, 180}, {190, 200, 210}, {220, 230, 240}},
    {{255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {1, 2, 3}, {250, 251, 252}, {7, 3, 7},
     {64, 32, 16}, {200, 100, 50}},
};

static int OpenFileCount(void)
{
    int count = 0;
    DIR *folder = opendir("/proc/self/fd");
    if (!folder)
        return -1;
    while (readdir(folder))
        count++;
    closedir(folder);
    return count;
}

static uint16_t PixelAt(const BmpImage &image, int x, int y)
{
    uint16_t value = 0;
    memcpy(&value, image.pixels + 2 * ((size_t)y * image.infoHeader.biWidth + x), 2);
    return value;
}

// The stored pixel array of a file: its last sizeImage bytes.
static Bytes StoredPixels(const Bytes &file, uint32_t sizeImage)
{
    return Bytes(file.end() - sizeImage, file.end());
}

class BmpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDisplay();
        image = {};
        ASSERT_EQ(0, access(DataFile("colours.ppm").c_str(), R_OK))
            << "the checked-in pictures are not at " << DataFile("");
    }
    void TearDown() override
    {
        FreeBmp(&image);
        ResetDisplay();
    }

    BmpImage image;
    TempFolder folder;
};

struct Layout24 {
    int bits;
    Pixel16 (*pack)(int, int, int);
};

static void PrintTo(const Layout24 &c, std::ostream *out)
{
    *out << "pixelBits " << c.bits;
}

class Bmp24Test : public BmpTest, public ::testing::WithParamInterface<Layout24> {
};

TEST_P(Bmp24Test, ConvertsToTheDisplayLayoutTopRowFirst)
{
    pixelBits = GetParam().bits;
    ASSERT_EQ(1, ReadBmp(&image, DataFile("rgb24.bmp").c_str()));
    EXPECT_EQ(16, image.infoHeader.biBitCount);
    ASSERT_EQ(COLOURS_WIDTH, image.infoHeader.biWidth);
    ASSERT_EQ(COLOURS_HEIGHT, image.infoHeader.biHeight);
    for (int y = 0; y < COLOURS_HEIGHT; y++) {
        for (int x = 0; x < COLOURS_WIDTH; x++) {
            const uint8_t *c = COLOURS[y][x];
            EXPECT_EQ(GetParam().pack(c[0], c[1], c[2]), PixelAt(image, x, y))
                << "pixel (" << x << ", " << y << ") colour " << (int)c[0] << "," << (int)c[1]
                << "," << (int)c[2];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, Bmp24Test,
                         ::testing::Values(Layout24{16, Pack565}, Layout24{15, Pack555}),
                         [](const ::testing::TestParamInfo<Layout24> &info) {
                             return "Bits" + std::to_string(info.param.bits);
                         });

TEST_F(BmpTest, Converts24BitKnownValues)
{
    // Row 0 of colours.ppm: red, green, blue, white, black, (0x30, 0x20, 0x10).
    const uint16_t expected565[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x3102};
    const uint16_t expected555[] = {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0000, 0x1882};
    ASSERT_EQ(1, ReadBmp(&image, DataFile("rgb24.bmp").c_str()));
    for (int x = 0; x < 6; x++)
        EXPECT_EQ(expected565[x], PixelAt(image, x, 0)) << "pixel " << x;
    FreeBmp(&image);
    pixelBits = 15;
    ASSERT_EQ(1, ReadBmp(&image, DataFile("rgb24.bmp").c_str()));
    for (int x = 0; x < 6; x++)
        EXPECT_EQ(expected555[x], PixelAt(image, x, 0)) << "pixel " << x;
}

TEST_F(BmpTest, Keeps16BitValuesAndTurnsTheRows)
{
    std::string name = DataFile("rgb565.bmp");
    ASSERT_EQ(1, ReadBmp(&image, name.c_str()));
    ASSERT_EQ(16, image.infoHeader.biBitCount);
    Bytes stored = StoredPixels(ReadWholeFile(name), image.infoHeader.biSizeImage);
    size_t rowBytes = COLOURS_WIDTH * 2;
    for (int y = 0; y < COLOURS_HEIGHT; y++) {
        const uint8_t *fileRow = stored.data() + (COLOURS_HEIGHT - 1 - y) * rowBytes;
        EXPECT_EQ(0, memcmp(fileRow, image.pixels + y * rowBytes, rowBytes)) << "row " << y;
    }
    EXPECT_EQ(0xF800, PixelAt(image, 0, 0));
    EXPECT_EQ(0x07E0, PixelAt(image, 1, 0));
    EXPECT_EQ(0x001F, PixelAt(image, 2, 0));
    EXPECT_EQ(0xFFFF, PixelAt(image, 3, 0));
}

TEST_F(BmpTest, Reads8BitIndicesAndConvertsTheColourTable)
{
    std::string name = DataFile("pal8.bmp");
    ASSERT_EQ(1, ReadBmp(&image, name.c_str()));
    ASSERT_EQ(8, image.infoHeader.biBitCount);
    ASSERT_EQ(32, image.infoHeader.biWidth);
    Bytes file = ReadWholeFile(name);
    for (int i = 0; i < 256; i++) {
        const uint8_t *stored = &file[54 + 4 * i];
        PALETTEENTRY e = image.palette[i];
        EXPECT_TRUE(e.peRed == stored[2] && e.peGreen == stored[1] && e.peBlue == stored[0] &&
                    e.peFlags == PC_NOCOLLAPSE)
            << "entry " << i << ": got " << (int)e.peRed << "," << (int)e.peGreen << ","
            << (int)e.peBlue << " flags " << (int)e.peFlags;
    }
    Bytes stored = StoredPixels(file, 1024);
    for (int y = 0; y < 32; y++)
        EXPECT_EQ(0, memcmp(&stored[(31 - y) * 32], image.pixels + y * 32, 32)) << "row " << y;
    // The corners tell top from bottom whatever way the picture was scaled up.
    PALETTEENTRY topLeft = image.palette[image.pixels[0]];
    PALETTEENTRY bottomRight = image.palette[image.pixels[32 * 32 - 1]];
    EXPECT_EQ(255, topLeft.peRed);
    EXPECT_EQ(0, topLeft.peGreen + topLeft.peBlue);
    EXPECT_EQ(200, bottomRight.peRed);
    EXPECT_EQ(100, bottomRight.peGreen);
    EXPECT_EQ(50, bottomRight.peBlue);
}

// An 8-bit picture whose table holds 16 entries (biClrUsed 16), all black.
static BmpLayout SixteenColours(int width, int height)
{
    BmpLayout b;
    b.bits = 8;
    b.width = width;
    b.height = height;
    b.colorsUsed = 16;
    b.table = Bytes(16 * 4, 0);
    return b;
}

TEST_F(BmpTest, ColourTableEntryIsSwappedAndFlaggedAndShortTableStillFindsPixels)
{
    // The file holds 16 entries, yet 1024 bytes are read as the table, and the rows are still
    // found from the end of the file.
    BmpLayout b = SixteenColours(32, 32);
    b.table[0] = 1;
    b.table[1] = 2;
    b.table[2] = 3;
    b.table[3] = 9;
    for (int i = 0; i < 32 * 32; i++)
        b.pixels.push_back((uint8_t)(i / 32)); // row r (from the bottom) holds r
    b.sizeImage = (uint32_t)b.pixels.size();
    ASSERT_EQ(1, ReadBmp(&image, folder.Write("short-table.bmp", BmpBytes(b)).c_str()));
    EXPECT_EQ(3, image.palette[0].peRed);
    EXPECT_EQ(2, image.palette[0].peGreen);
    EXPECT_EQ(1, image.palette[0].peBlue);
    EXPECT_EQ(PC_NOCOLLAPSE, image.palette[0].peFlags);
    EXPECT_EQ(31, image.pixels[0]);
    EXPECT_EQ(0, image.pixels[31 * 32]);
}

// A file smaller than the two headers and a whole 1024-byte table: the table read comes up
// short, which is no failure; the pixels are still found from the end.
TEST_F(BmpTest, ASmallFileWithAShortColourTableIsRead)
{
    BmpLayout b = SixteenColours(4, 2);
    b.table[4 * 15 + 2] = 200; // entry 15 is red
    b.pixels = {15, 1, 2, 3, 4, 5, 6, 7}; // the bottom row first
    b.sizeImage = 8;
    ASSERT_EQ(1, ReadBmp(&image, folder.Write("small-table.bmp", BmpBytes(b)).c_str()));
    EXPECT_EQ(200, image.palette[15].peRed);
    EXPECT_EQ(0, image.palette[255].peRed + image.palette[255].peGreen + image.palette[255].peBlue)
        << "past the end of the file the table is black";
    const uint8_t rows[8] = {4, 5, 6, 7, 15, 1, 2, 3};
    EXPECT_EQ(0, memcmp(rows, image.pixels, 8));
}

// Headers asking for more than any picture of the game could need (its largest is 1024x768)
// are refused before anything is allocated, even when the file really holds every byte.
struct Oversized {
    const char *name;
    int32_t width;
    int32_t height;
    uint16_t bits;
    bool refused;
};

static void PrintTo(const Oversized &o, std::ostream *out)
{
    *out << o.width << "x" << o.height << "x" << o.bits;
}

class BmpOversizedTest : public BmpTest, public ::testing::WithParamInterface<Oversized> {
};

TEST_P(BmpOversizedTest, IsRefusedBeyond16384OrBeyond64MiBOfPixels)
{
    BmpLayout b;
    b.width = GetParam().width;
    b.height = GetParam().height;
    b.bits = GetParam().bits;
    b.sizeImage = (uint32_t)((uint64_t)b.width * b.height * (b.bits / 8));
    std::string name = folder.Write("large.bmp", BmpBytes(b));
    // Sparse: the pixels are there to read without taking the disk.
    ASSERT_EQ(0, truncate(name.c_str(), 54 + (off_t)b.sizeImage));
    EXPECT_EQ(GetParam().refused ? 0 : 1, ReadBmp(&image, name.c_str()));
    EXPECT_EQ(GetParam().refused, image.pixels == nullptr);
}

INSTANTIATE_TEST_SUITE_P(Headers, BmpOversizedTest, ::testing::Values(
    Oversized{"At16384Wide", 16384, 1, 16, false},
    Oversized{"WiderThan16384", 16385, 1, 16, true},
    Oversized{"TallerThan16384", 1, 16385, 24, true},
    Oversized{"MoreThan64MiBOfPixels", 8192, 4097, 16, true},
    Oversized{"ThirtyThousandSquare", 30000, 30000, 16, true}),
    [](const ::testing::TestParamInfo<Oversized> &info) { return std::string(info.param.name); });

TEST_F(BmpTest, ThreeRowsStoredABCComeOutCBA)
{
    BmpLayout b;
    b.width = 2;
    b.height = 3;
    b.pixels = Words({0xA1, 0xA2, 0xB1, 0xB2, 0xC1, 0xC2});
    b.sizeImage = 12;
    ASSERT_EQ(1, ReadBmp(&image, folder.Write("abc.bmp", BmpBytes(b)).c_str()));
    const uint16_t expected[] = {0xC1, 0xC2, 0xB1, 0xB2, 0xA1, 0xA2};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(expected[i], PixelAt(image, i % 2, i / 2)) << "pixel " << i;
}

// A 24-bit picture is read a few rows at a time: rows of 3,000 bytes come 21 to a piece, so 50
// rows take two whole pieces and a short one. Every pixel tells its row and column, and each
// must land in its own place counted from the top.
TEST_F(BmpTest, AWide24BitPictureReadInPiecesPutsEveryRowInItsPlace)
{
    const int width = 1000;
    const int height = 50;
    auto Colour = [](int x, int row, int channel) {
        const int values[3] = {((x / 64) % 32) << 3, (x % 64) << 2, (row % 32) << 3};
        return values[channel]; // blue, green, red
    };
    BmpLayout b;
    b.width = width;
    b.height = height;
    b.bits = 24;
    for (int stored = 0; stored < height; stored++)
        for (int x = 0; x < width; x++)
            for (int channel = 0; channel < 3; channel++)
                b.pixels.push_back((uint8_t)Colour(x, height - 1 - stored, channel));
    b.sizeImage = (uint32_t)b.pixels.size();
    ASSERT_EQ(1, ReadBmp(&image, folder.Write("wide.bmp", BmpBytes(b)).c_str()));
    EXPECT_EQ(16, image.infoHeader.biBitCount);
    for (int row = 0; row < height; row++)
        for (int x = 0; x < width; x++)
            ASSERT_EQ(Pack565(Colour(x, row, 2), Colour(x, row, 1), Colour(x, row, 0)),
                      PixelAt(image, x, row))
                << "at " << x << "," << row;
}

// Pixels are converted four at a time and the rest one by one: every width from one to nine,
// in both layouts, must give each pixel its own colour.
TEST_F(BmpTest, Every24BitRowWidthKeepsEachPixelsColour)
{
    for (int bits : {16, 15})
        for (int width = 1; width <= 9; width++) {
            pixelBits = bits;
            BmpLayout b;
            b.width = width;
            b.height = 2;
            b.bits = 24;
            // Each row padded to whole four-byte words, as the file stores it.
            int stride = (width * 3 + 3) / 4 * 4;
            for (int stored = 0; stored < 2; stored++) {
                for (int i = 0; i < width * 3; i++)
                    b.pixels.push_back((uint8_t)(37 * (stored * width * 3 + i) + 11));
                b.pixels.resize((size_t)(stored + 1) * stride, 0);
            }
            b.sizeImage = (uint32_t)b.pixels.size();
            std::string name = "width" + std::to_string(width) + ".bmp";
            ASSERT_EQ(1, ReadBmp(&image, folder.Write(name, BmpBytes(b)).c_str()));
            for (int row = 0; row < 2; row++)
                for (int x = 0; x < width; x++) {
                    const uint8_t *c = &b.pixels[(1 - row) * stride + x * 3];
                    Pixel16 want =
                        bits == 15 ? Pack555(c[2], c[1], c[0]) : Pack565(c[2], c[1], c[0]);
                    ASSERT_EQ(want, PixelAt(image, x, row))
                        << bits << " bits, width " << width << ", at " << x << "," << row;
                }
            FreeBmp(&image);
        }
}

// Rows are stored padded to whole four-byte words; a file may leave its pixel array's size 0
// when it is uncompressed. Each width that needs padding, in every depth, in both cases.
struct PaddedCase {
    const char *name;
    int bits;
    bool sizeGiven;
};

static void PrintTo(const PaddedCase &c, std::ostream *out)
{
    *out << c.name;
}

class BmpPaddedRowsTest : public BmpTest, public ::testing::WithParamInterface<PaddedCase> {
};

TEST_P(BmpPaddedRowsTest, AreReadAtTheirStrideWithEveryPixelInPlace)
{
    const PaddedCase &c = GetParam();
    for (int width = 1; width <= 7; width++) {
        const int HEIGHT = 3;
        int pixelBytes = c.bits / 8;
        int stride = (width * c.bits + 31) / 32 * 4;
        BmpLayout b;
        b.width = width;
        b.height = HEIGHT;
        b.bits = (uint16_t)c.bits;
        if (c.bits == 8) {
            for (int i = 0; i < 256; i++)
                PutLittle(b.table, (uint32_t)(i * 0x010101), 4);
        }
        // Each stored pixel's bytes tell its place; the padding is 0xEE, which no pixel holds.
        for (int stored = 0; stored < HEIGHT; stored++) {
            for (int x = 0; x < width; x++)
                for (int k = 0; k < pixelBytes; k++)
                    b.pixels.push_back((uint8_t)(16 * stored + 2 * x + k));
            b.pixels.resize((size_t)(stored + 1) * stride, 0xEE);
        }
        b.sizeImage = c.sizeGiven ? (uint32_t)b.pixels.size() : 0;
        std::string name = "padded" + std::to_string(width) + ".bmp";
        ASSERT_EQ(1, ReadBmp(&image, folder.Write(name, BmpBytes(b)).c_str())) << "width " << width;
        for (int row = 0; row < HEIGHT; row++)
            for (int x = 0; x < width; x++) {
                const uint8_t *p = &b.pixels[(size_t)(HEIGHT - 1 - row) * stride + x * pixelBytes];
                uint16_t want = c.bits == 8    ? p[0]
                                : c.bits == 16 ? (uint16_t)(p[0] | p[1] << 8)
                                               : Pack565(p[2], p[1], p[0]);
                uint16_t got = c.bits == 8 ? image.pixels[row * width + x] : PixelAt(image, x, row);
                ASSERT_EQ(want, got) << "width " << width << ", at " << x << "," << row;
            }
        FreeBmp(&image);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpPaddedRowsTest, ::testing::Values(
    PaddedCase{"Bits8", 8, true},
    PaddedCase{"Bits16", 16, true},
    PaddedCase{"Bits24", 24, true},
    PaddedCase{"Bits8SizeZero", 8, false},
    PaddedCase{"Bits16SizeZero", 16, false},
    PaddedCase{"Bits24SizeZero", 24, false}),
    [](const ::testing::TestParamInfo<PaddedCase> &info) { return std::string(info.param.name); });

TEST_F(BmpTest, PixelsAreFoundFromTheEndPastAnyGap)
{
    BmpLayout b;
    b.width = 2;
    b.height = 1;
    b.gap = Bytes(12, 0xEE); // colour masks or a longer header
    b.pixels = Words({0x1234, 0x5678});
    b.sizeImage = 4;
    ASSERT_EQ(1, ReadBmp(&image, folder.Write("gap.bmp", BmpBytes(b)).c_str()));
    EXPECT_EQ(0x1234, PixelAt(image, 0, 0));
    EXPECT_EQ(0x5678, PixelAt(image, 1, 0));
}

TEST_F(BmpTest, ANewLoadReplacesTheOldPixels)
{
    ASSERT_EQ(1, ReadBmp(&image, DataFile("rgb24.bmp").c_str()));
    ASSERT_EQ(1, ReadBmp(&image, DataFile("rgb565.bmp").c_str()));
    EXPECT_EQ(1, FreeBmp(&image));
    EXPECT_EQ(nullptr, image.pixels);
    EXPECT_EQ(1, FreeBmp(&image)) << "freeing an empty record is harmless";
    EXPECT_EQ(8, image.infoHeader.biWidth) << "headers stay after FreeBmp";
}

// Damaged or unsupported files: each is refused with 0, leaves no pixels and no open file.
struct BadFile {
    const char *name;
    Bytes bytes;
};

static void PrintTo(const BadFile &file, std::ostream *out)
{
    *out << file.name << " (" << file.bytes.size() << " bytes)";
}

static BmpLayout Good16(void)
{
    BmpLayout b;
    b.width = 4;
    b.height = 2;
    b.pixels = Bytes(16, 0x5A);
    b.sizeImage = 16;
    return b;
}

template <typename Change>
static Bytes Damaged(Change change)
{
    BmpLayout b = Good16();
    change(b);
    return BmpBytes(b);
}

static Bytes Truncated(size_t keep)
{
    Bytes bytes = BmpBytes(Good16());
    bytes.resize(keep);
    return bytes;
}

static std::vector<BadFile> BadFiles(void)
{
    return {
        {"Empty", {}},
        {"HalfFileHeader", Truncated(10)},
        {"HalfInfoHeader", Truncated(30)},
        {"WrongMagic", Damaged([](BmpLayout &b) { b.magic = 0x4D43; })},
        {"BitCount4", Damaged([](BmpLayout &b) { b.bits = 4; })},
        {"BitCount32", Damaged([](BmpLayout &b) { b.bits = 32; })},
        {"BitCount0", Damaged([](BmpLayout &b) { b.bits = 0; })},
        {"SizeImageZeroOfACompressedFile", Damaged([](BmpLayout &b) {
             b.sizeImage = 0;
             b.compression = 1;
         })},
        {"SizeImageZeroAndRowsMissing", Damaged([](BmpLayout &b) {
             b.sizeImage = 0;
             b.height = 20;
         })},
        {"SizeImageOneShort", Damaged([](BmpLayout &b) { b.sizeImage = 15; })},
        {"Size24ForRowsOf16", Damaged([](BmpLayout &b) { b.bits = 24; })},
        {"WidthZero", Damaged([](BmpLayout &b) { b.width = 0; })},
        {"HeightZero", Damaged([](BmpLayout &b) { b.height = 0; })},
        {"WidthNegative", Damaged([](BmpLayout &b) { b.width = -4; })},
        {"HeightNegativeTopDown", Damaged([](BmpLayout &b) { b.height = -2; })},
        {"ProductOverflows32Bits", Damaged([](BmpLayout &b) {
             b.width = 0x10000;
             b.height = 0x10000;
             b.sizeImage = 16;
         })},
        {"HugeRows24Bit", Damaged([](BmpLayout &b) {
             b.bits = 24;
             b.width = 0x7FFFFFFF;
             b.height = 0x7FFFFFFF;
             b.sizeImage = 0xFFFFFFFF;
         })},
        {"SizeImageAboveIntRange", Damaged([](BmpLayout &b) { b.sizeImage = 0x80000000u; })},
        {"SizeImageBeyondFileStart", Damaged([](BmpLayout &b) { b.sizeImage = 200; })},
        {"PixelsInsideHeaders", Damaged([](BmpLayout &b) { b.sizeImage = 16 + 10; })},
        {"PixelArrayCut", Damaged([](BmpLayout &b) { b.pixels.resize(8); })},
    };
}

class BmpBadFileTest : public BmpTest, public ::testing::WithParamInterface<BadFile> {
};

TEST_P(BmpBadFileTest, IsRefusedAndLeavesNothingOpenOrAllocated)
{
    std::string name = folder.Write("bad.bmp", GetParam().bytes);
    int filesBefore = OpenFileCount();
    EXPECT_EQ(0, ReadBmp(&image, name.c_str()));
    EXPECT_EQ(nullptr, image.pixels);
    EXPECT_EQ(filesBefore, OpenFileCount()) << "the file was left open";
}

TEST_P(BmpBadFileTest, FreesOrKeepsAnEarlierPictureButNeverLeaksIt)
{
    ASSERT_EQ(1, ReadBmp(&image, DataFile("rgb24.bmp").c_str()));
    std::string name = folder.Write("bad.bmp", GetParam().bytes);
    EXPECT_EQ(0, ReadBmp(&image, name.c_str()));
    // Whatever stayed is still a valid block: FreeBmp in TearDown releases it, and the
    // sanitizer build reports a leak if the failed load dropped it.
}

INSTANTIATE_TEST_SUITE_P(Damaged, BmpBadFileTest, ::testing::ValuesIn(BadFiles()),
                         [](const ::testing::TestParamInfo<BadFile> &info) {
                             return info.param.name;
                         });

// A checked-in file the loader must refuse.
struct RefusedFile {
    const char *name;
    const char *file;
};

static void PrintTo(const RefusedFile &c, std::ostream *out)
{
    *out << "tests/data/" << c.file;
}

class BmpRefusedDataTest : public BmpTest, public ::testing::WithParamInterface<RefusedFile> {
};

TEST_P(BmpRefusedDataTest, IsRefused)
{
    int filesBefore = OpenFileCount();
    EXPECT_EQ(0, ReadBmp(&image, DataFile(GetParam().file).c_str()));
    EXPECT_EQ(nullptr, image.pixels);
    EXPECT_EQ(filesBefore, OpenFileCount());
}

// ImageMagick's compressed 8-bit file and its 4-bit file, and a file that is not there.
INSTANTIATE_TEST_SUITE_P(ImageMagick, BmpRefusedDataTest,
                         ::testing::Values(RefusedFile{"RunLengthEncoded8Bit", "pal8rle.bmp"},
                                           RefusedFile{"FourBitPalette", "pal4.bmp"},
                                           RefusedFile{"MissingFile", "no-such-file.bmp"}),
                         [](const ::testing::TestParamInfo<RefusedFile> &info) {
                             return std::string(info.param.name);
                         });

TEST(FlipRowsTest, TurnsRowsAndLeavesNoRowsAlone)
{
    uint8_t rows[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(1, FlipRows(rows, 2, 3));
    const uint8_t turned[6] = {5, 6, 3, 4, 1, 2};
    EXPECT_EQ(0, memcmp(turned, rows, 6));
    EXPECT_EQ(1, FlipRows(rows, 2, 0));
    EXPECT_EQ(1, FlipRows(rows, 2, -1));
    EXPECT_EQ(0, memcmp(turned, rows, 6));
}
