// enlarge.cpp -- the desktop's sharp enlargement of a saved frame, for the browser test to hold
// the page's canvas to: web_enlarge FRAME.bmp FACTOR WIDTH HEIGHT OUT.png
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/video/scale.h"
#include "platform/video/video.h"

namespace {

// Reads the whole file in 64 KiB chunks. A file that cannot be opened gives an empty vector, which
// ReadFrame rejects with its 54-byte size check.
std::vector<uint8_t> ReadFile(const char *path)
{
    std::vector<uint8_t> bytes;
    if (FILE *file = std::fopen(path, "rb")) {
        uint8_t buffer[65536];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(file);
    }
    return bytes;
}

// Reads a little-endian 32-bit field, so the caller must keep at + 3 in range. The top byte is
// widened first so the shift by 24 is not done on a signed int.
uint32_t Word(const std::vector<uint8_t> &bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | (uint32_t)bytes[at + 3] << 24;
}

// A 24-bit BMP screenshot back to the 5.6.5 frame it was expanded from: round(v * 255 / max)
// loses nothing, so round(c * max / 255) gives each channel back.
bool ReadFrame(const char *path, std::vector<uint16_t> *frame, int *width, int *height)
{
    std::vector<uint8_t> bytes = ReadFile(path);
    // The 54 bytes are the 14-byte file header plus the 40-byte info header, which hold every
    // field read here. Bytes 28 and 29 give the bits per pixel.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || (bytes[28] | bytes[29] << 8) != 24)
        return false;
    size_t start = Word(bytes, 10);
    *width = (int)Word(bytes, 18);
    int rows = (int)Word(bytes, 22);
    bool bottomUp = rows > 0;
    *height = bottomUp ? rows : -rows;
    // Each row is padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and is rounded up
    // to 16.
    size_t stride = ((size_t)*width * 3 + 3) & ~(size_t)3;
    if (*width <= 0 || *height <= 0 || bytes.size() < start + stride * *height)
        return false;
    frame->resize((size_t)*width * *height);
    for (int y = 0; y < *height; y++) {
        // A positive row count means the rows are stored bottom-up, so they are read from the last
        // stored row and y 0 is the top of the frame either way.
        const uint8_t *row = &bytes[start + stride * (bottomUp ? *height - 1 - y : y)];
        for (int x = 0; x < *width; x++) {
            // Pixels are stored blue, green, red. A blue byte of 132 gives (132 * 31 + 127) / 255
            // = 16, and 255 gives 31.
            int blue = (row[x * 3] * 31 + 127) / 255;
            int green = (row[x * 3 + 1] * 63 + 127) / 255;
            int red = (row[x * 3 + 2] * 31 + 127) / 255;
            (*frame)[(size_t)y * *width + x] = (uint16_t)(red << 11 | green << 5 | blue);
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: web_enlarge FRAME.bmp FACTOR WIDTH HEIGHT OUT.png\n");
        return 2;
    }
    std::vector<uint16_t> frame;
    int width = 0;
    int height = 0;
    if (!ReadFrame(argv[1], &frame, &width, &height)) {
        std::fprintf(stderr, "web_enlarge: not a 24-bit BMP frame\n");
        return 1;
    }
    // atoi gives 0 for text that is not a number, and the check below refuses 0.
    int factor = std::atoi(argv[2]);
    int outWidth = std::atoi(argv[3]);
    int outHeight = std::atoi(argv[4]);
    if (factor < 1 || outWidth < 1 || outHeight < 1 || outWidth > 16384 || outHeight > 16384) {
        std::fprintf(stderr, "web_enlarge: bad factor or size\n");
        return 2;
    }
    std::vector<uint32_t> scaled((size_t)outWidth * outHeight);
    SharpScaler scaler;
    // The strides are width * 2 and outWidth * 4, the byte lengths of one row of 16-bit source
    // pixels and one row of 32-bit scaled pixels.
    ScaleSharp(&scaler, frame.data(), (long)width * 2, width, height, factor, scaled.data(),
               (long)outWidth * 4, outWidth, outHeight);
    std::vector<uint8_t> rgb(scaled.size() * 3);
    // Each scaled pixel is split into red from bits 16 to 23, green from 8 to 15 and blue from 0
    // to 7.
    for (size_t i = 0; i < scaled.size(); i++) {
        rgb[i * 3] = (uint8_t)(scaled[i] >> 16);
        rgb[i * 3 + 1] = (uint8_t)(scaled[i] >> 8);
        rgb[i * 3 + 2] = (uint8_t)scaled[i];
    }
    std::vector<uint8_t> png;
    std::string why;
    if (!EncodePng(rgb.data(), outWidth, outHeight, &png, &why)) {
        std::fprintf(stderr, "web_enlarge: %s\n", why.c_str());
        return 1;
    }
    FILE *out = std::fopen(argv[5], "wb");
    // A short write or a failed close both count as failure. The close is checked because buffered
    // bytes may only reach the file then.
    bool written = out && std::fwrite(png.data(), 1, png.size(), out) == png.size();
    if (out && std::fclose(out) != 0)
        written = false;
    if (!written) {
        std::fprintf(stderr, "web_enlarge: cannot write the picture\n");
        return 1;
    }
    return 0;
}
