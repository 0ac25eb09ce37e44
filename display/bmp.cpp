// bmp.cpp -- reads the Windows bitmap subset that the pictures use
#include "display/bmp.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "display/display.h"
#include "display/pixel.h"
#include "platform/winbase.h"

// The one record every picture load goes through.
BmpImage sharedBmp = {};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the headers are read straight into their records");

static const WORD BMP_MAGIC = 0x4D42;
static const int PALETTE_BYTES = 256 * 4;
// The pixel array may overlap the colour table (a short table), never the two headers.
static const LONG HEADER_BYTES = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
static const LONG MAX_SIDE = 16384;
static const uint64_t MAX_PIXEL_BYTES = 64u << 20;
// How much of a 24-bit file is read at once: small enough to stay in the cache while its rows
// are converted.
static const size_t CHUNK_BYTES = 64u << 10;

static int ReadExactly(HFILE file, void *buffer, UINT count)
{
    return _lread(file, buffer, count) == count;
}

static int Fail(HFILE file)
{
    _lclose(file);
    return 0;
}

// The file stores blue, green, red, reserved; the palette wants red, green, blue, flags.
static void ConvertColourTable(PALETTEENTRY *palette)
{
    for (int i = 0; i < 256; i++) {
        BYTE blue = palette[i].peRed;
        palette[i].peRed = palette[i].peBlue;
        palette[i].peBlue = blue;
        palette[i].peFlags = PC_NOCOLLAPSE;
    }
}

// A stored row's bytes: its pixels padded to a whole number of four-byte words.
static size_t StoredRowBytes(const BITMAPINFOHEADER &info)
{
    return ((size_t)info.biWidth * info.biBitCount + 31) / 32 * 4;
}

// The size the stored rows take, or 0 when the header cannot describe a picture we can
// hold: no pixels, top-down rows, or more than MAX_SIDE or MAX_PIXEL_BYTES allow.
static uint64_t PixelBytes(const BITMAPINFOHEADER &info)
{
    if (info.biWidth <= 0 || info.biHeight <= 0)
        return 0;
    // Far beyond any picture of the game (at most 1024x768): such a header is refused before
    // its gigabytes are asked for.
    if (info.biWidth > MAX_SIDE || info.biHeight > MAX_SIDE)
        return 0;
    uint64_t bytes = (uint64_t)StoredRowBytes(info) * (uint64_t)info.biHeight;
    if (bytes > MAX_PIXEL_BYTES)
        return 0;
    return bytes;
}

// One pixel's blue, green and red as the low three bytes of a little-endian word, packed: the
// same bits Pack565 and Pack555 keep, taken with a shift and a mask each.
static inline Pixel16 PackWord565(uint32_t word)
{
    return (Pixel16)(((word >> 8) & 0xF800) | ((word >> 5) & 0x07E0) | ((word >> 3) & 0x001F));
}

static inline Pixel16 PackWord555(uint32_t word)
{
    return (Pixel16)(((word >> 9) & 0x7C00) | ((word >> 6) & 0x03E0) | ((word >> 3) & 0x001F));
}

// A whole background is most of the start-up's picture work, so pixels are taken four at a
// time from three four-byte words, twelve bytes read at once: fewer loads and shifts than a
// word for each pixel. The last few go byte by byte, not to read past the row.
template <Pixel16 (*Pack)(uint32_t)>
static void ConvertRow24(const BYTE *source, Pixel16 *dest, int count)
{
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        uint32_t words[3];
        memcpy(words, source + 3 * i, sizeof words);
        // Pixels 0 and 1 in the first six bytes, 2 and 3 in the last six.
        uint64_t first = words[0] | (uint64_t)words[1] << 32;
        uint64_t last = words[1] >> 16 | (uint64_t)words[2] << 16;
        dest[i] = Pack((uint32_t)first);
        dest[i + 1] = Pack((uint32_t)(first >> 24));
        dest[i + 2] = Pack((uint32_t)last);
        dest[i + 3] = Pack((uint32_t)(last >> 24));
    }
    for (; i < count; i++)
        dest[i] = Pack((uint32_t)source[3 * i] | (uint32_t)source[3 * i + 1] << 8 |
                       (uint32_t)source[3 * i + 2] << 16);
}

static void Convert24(const BYTE *source, Pixel16 *dest, int count)
{
    // Only a display reporting 15 bits uses 5.5.5; a failed query (0) gets 5.6.5 as logged.
    if (pixelBits == 15)
        ConvertRow24<PackWord555>(source, dest, count);
    else
        ConvertRow24<PackWord565>(source, dest, count);
}

// The rows of a 24-bit file, read a few at a time and each converted straight into its place
// counted from the top, so the pixels come out top-down without a copy of the file's bytes or
// a second pass to turn them over. The file stands at the first (bottom) row. 1 when every row
// was read; 0, with no pixels kept, when memory or the file ran short.
static int Read24(BmpImage *image, HFILE file)
{
    int width = image->infoHeader.biWidth;
    int height = image->infoHeader.biHeight;
    size_t rowBytes = StoredRowBytes(image->infoHeader);
    size_t rowsAtOnce = rowBytes < CHUNK_BYTES ? CHUNK_BYTES / rowBytes : 1;
    BYTE *chunk = (BYTE *)malloc(rowsAtOnce * rowBytes);
    if (chunk == nullptr)
        return 0;
    image->pixels = (BYTE *)malloc((size_t)width * height * 2);
    if (image->pixels == nullptr) {
        free(chunk);
        return 0;
    }
    Pixel16 *pixels = (Pixel16 *)image->pixels;
    for (int done = 0; done < height;) {
        int rows = (int)rowsAtOnce < height - done ? (int)rowsAtOnce : height - done;
        if (!ReadExactly(file, chunk, (UINT)(rows * rowBytes))) {
            free(chunk);
            FreeBmp(image);
            return 0;
        }
        for (int i = 0; i < rows; i++)
            Convert24(chunk + i * rowBytes, pixels + (size_t)(height - 1 - done - i) * width,
                      width);
        done += rows;
    }
    free(chunk);
    return 1;
}

int ReadBmp(BmpImage *image, const char *fileName)
{
    if (image == nullptr || fileName == nullptr)
        return 0;
    OFSTRUCT info = {};
    HFILE file = OpenFile(fileName, &info, OF_READ);
    if (file == HFILE_ERROR)
        return 0;

    if (!ReadExactly(file, &image->fileHeader, sizeof image->fileHeader))
        return Fail(file);
    if (image->fileHeader.bfType != BMP_MAGIC)
        return Fail(file);
    if (!ReadExactly(file, &image->infoHeader, sizeof image->infoHeader))
        return Fail(file);
    BITMAPINFOHEADER &header = image->infoHeader;
    if (header.biBitCount == 8) {
        // A short table (biClrUsed below 256) in a small file ends before 1024 bytes: what is
        // there is read, the rest stays black, and the pixels are found from the end below.
        memset(image->palette, 0, PALETTE_BYTES);
        if (_lread(file, image->palette, PALETTE_BYTES) == (UINT)-1)
            return Fail(file);
        ConvertColourTable(image->palette);
    }
    if (header.biBitCount != 8 && header.biBitCount != 16 && header.biBitCount != 24)
        return Fail(file);

    // The pixel array is found from the end of the file, not from bfOffBits; it must hold
    // every row and lie wholly behind the headers.
    uint64_t needed = PixelBytes(header);
    DWORD stored = header.biSizeImage;
    // An uncompressed file may leave the size 0: its rows are then all the pixel array holds.
    if (stored == 0 && header.biCompression == BI_RGB)
        stored = (DWORD)needed;
    if (needed == 0 || stored < needed || stored > MAX_PIXEL_BYTES)
        return Fail(file);
    LONG start = _llseek(file, -(LONG)stored, FILE_END);
    if (start == HFILE_ERROR || start < HEADER_BYTES)
        return Fail(file);

    FreeBmp(image);
    if (header.biBitCount == 24) {
        if (!Read24(image, file))
            return Fail(file);
        header.biBitCount = 16;
        _lclose(file);
        return 1;
    }
    image->pixels = (BYTE *)malloc(stored);
    if (image->pixels == nullptr)
        return Fail(file);
    if (!ReadExactly(file, image->pixels, stored)) {
        FreeBmp(image);
        return Fail(file);
    }
    _lclose(file);

    // Rows padded in the file close up, each moved down to where its packed self begins.
    size_t packedRow = (size_t)header.biBitCount / 8 * header.biWidth;
    size_t storedRow = StoredRowBytes(header);
    for (int row = 1; storedRow != packedRow && row < header.biHeight; row++)
        memmove(image->pixels + row * packedRow, image->pixels + row * storedRow, packedRow);
    // Out of memory here leaves the rows bottom-up, which is still a picture.
    FlipRows(image->pixels, (int)packedRow, header.biHeight);
    return 1;
}

int FreeBmp(BmpImage *image)
{
    if (image != nullptr && image->pixels != nullptr) {
        free(image->pixels);
        image->pixels = nullptr;
    }
    return 1;
}

int FlipRows(void *buffer, int rowBytes, int rows)
{
    if (buffer == nullptr || rows <= 0 || rowBytes <= 0)
        return 1;
    size_t total = (size_t)rowBytes * (size_t)rows;
    BYTE *scratch = (BYTE *)malloc(total);
    if (scratch == nullptr)
        return 0;
    memcpy(scratch, buffer, total);
    BYTE *rowsOut = (BYTE *)buffer;
    for (int i = 0; i < rows; i++)
        memcpy(rowsOut + (size_t)(rows - 1 - i) * rowBytes, scratch + (size_t)i * rowBytes,
               rowBytes);
    free(scratch);
    return 1;
}
