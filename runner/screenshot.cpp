// screenshot.cpp -- a presented frame saved as a PNG or BMP file, whole or not at all
#include "runner/screenshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/host.h"
#include "runner/file_kind.h"
#include "runner/file_keeper.h"

// Writes the low 16 bits of v little-endian at byte at, which must already be inside out; 0x1234
// gives 0x34 then 0x12.
static void Put16(std::vector<uint8_t> &out, size_t at, uint32_t v)
{
    out[at] = (uint8_t)v;
    out[at + 1] = (uint8_t)(v >> 8);
}

// Low half first, so 54 becomes the bytes 36 00 00 00, as BMP headers expect.
static void Put32(std::vector<uint8_t> &out, size_t at, uint32_t v)
{
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

ShotFormat ShotFormatOf(const std::string &path)
{
    // The last dot or slash: a slash after any dot means the final name has no extension, so
    // "shots.d/pic" is SHOT_UNKNOWN, while "a.PNG" lowers to ".png".
    size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.')
        return SHOT_UNKNOWN;
    std::string extension = path.substr(dot);
    for (char &c : extension)
        c = (char)std::tolower((unsigned char)c);
    return extension == ".png" ? SHOT_PNG : extension == ".bmp" ? SHOT_BMP : SHOT_UNKNOWN;
}

// The picture as a PNG file's bytes.
static bool MakePng(const uint16_t *pixels, int width, int height, int pitch,
                    std::vector<uint8_t> *file, std::string *why)
{
    // Packed three bytes a pixel with no row padding; source rows are stepped by pitch, which
    // counts bytes, not pixels.
    std::vector<uint8_t> rgb((size_t)width * height * 3);
    for (int y = 0; y < height; y++) {
        const uint16_t *row = (const uint16_t *)((const uint8_t *)pixels + (size_t)y * pitch);
        ExpandRgbRow(row, &rgb[(size_t)y * width * 3], width);
    }
    return EncodePng(rgb.data(), width, height, file, why);
}

// The picture as an uncompressed 24-bit BMP file's bytes.
static void MakeBmp(const uint16_t *pixels, int width, int height, int pitch,
                    std::vector<uint8_t> *made)
{
    // BMP rows are padded to a multiple of four bytes: width 5 gives 15 bytes, rounded to 16.
    size_t rowBytes = ((size_t)width * 3 + 3) & ~(size_t)3;
    size_t imageBytes = rowBytes * (size_t)height;
    std::vector<uint8_t> &file = *made;
    // 54 is the 14-byte file header plus the 40-byte info header; the zeros left in place say
    // uncompressed and no palette.
    file.assign(54 + imageBytes, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, (uint32_t)file.size());
    Put32(file, 10, 54);
    Put32(file, 14, 40);
    Put32(file, 18, (uint32_t)width);
    Put32(file, 22, (uint32_t)height);
    Put16(file, 26, 1);
    Put16(file, 28, 24);
    Put32(file, 34, (uint32_t)imageBytes);
    // 2835 pixels per metre is about 72 dpi, for both axes.
    Put32(file, 38, 2835);
    Put32(file, 42, 2835);
    for (int y = 0; y < height; y++) {
        const uint16_t *row = (const uint16_t *)((const uint8_t *)pixels + (size_t)y * pitch);
        // A positive height makes the BMP bottom-up, so row 0 of the picture is stored last.
        uint8_t *out = &file[54 + rowBytes * (size_t)(height - 1 - y)];
        // A BMP keeps blue first.
        ExpandRgbRow(row, out, width);
        for (int x = 0; x < width; x++)
            std::swap(out[x * 3], out[x * 3 + 2]);
    }
}

bool EncodeScreenshot(ShotFormat format, const uint16_t *pixels, int width, int height,
                      int pitch, std::vector<uint8_t> *file, std::string *why)
{
    // Any other format, SHOT_UNKNOWN included, is written as BMP.
    if (format == SHOT_PNG)
        return MakePng(pixels, width, height, pitch, file, why);
    MakeBmp(pixels, width, height, pitch, file);
    return true;
}

bool WriteScreenshot(const std::string &path, const uint16_t *pixels, int width, int height,
                     int pitch, std::string *error)
{
    // A FIFO would hold the game mid-play until something read it; a device takes no picture;
    // a read-only file is kept, as a demo's is.
    if (!MayReplace(path, error))
        return false;
    std::vector<uint8_t> file;
    std::string why;
    // The whole file is made in memory first, so an encoding failure leaves path untouched.
    if (!EncodeScreenshot(ShotFormatOf(path), pixels, width, height, pitch, &file, &why)) {
        *error = QuoteText(path) + ": " + why;
        return false;
    }
    if (!WriteFileAside(path, file.data(), file.size(), Placing::REPLACING)) {
        *error = QuoteText(path) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string ScreenshotFolder(void)
{
    std::string base = UserDataHome();
    // With no user data home, pictures go under the current folder: ./zaf/screenshots.
    return (base.empty() ? std::string(".") : base) + "/zaf/screenshots";
}

// mkdir -p: each missing folder on the way is made.
static bool MakeFolders(const std::string &path)
{
    // Each prefix ending before a slash is made, then the whole path; starting at 1 skips the
    // empty prefix of an absolute path, so "/a/b" makes "/a" then "/a/b". Folders already there
    // pass.
    for (size_t at = 1; at <= path.size(); at++) {
        if (at < path.size() && path[at] != '/')
            continue;
        std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// zaf-YYYYMMDD-HHMMSS-mmm: names sort in the order the pictures were taken.
static std::string TimedName(void)
{
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local = {};
    localtime_r(&now.tv_sec, &local);
    char name[64];
    size_t length = std::strftime(name, sizeof name, "zaf-%Y%m%d-%H%M%S", &local);
    // Milliseconds padded to three digits: tv_nsec 7500000 gives "-007".
    std::snprintf(name + length, sizeof name - length, "-%03ld", now.tv_nsec / 1000000);
    return name;
}

std::string SaveTimedScreenshot(const std::string &folder, const std::vector<uint8_t> &png,
                                std::string *error)
{
    if (!MakeFolders(folder)) {
        *error = QuoteText(folder) + ": cannot make the folder: " + std::strerror(errno);
        return "";
    }
    std::string name = folder + "/" + TimedName();
    std::string path = name + ".png";
    std::string aside;
    // Written under another name first; only PutInPlace with IF_FREE gives it the timed name, so
    // an existing picture is never replaced.
    if (!WriteAside(path, png.data(), png.size(), &aside)) {
        *error = QuoteText(path) + ": " + std::strerror(errno);
        return "";
    }
    // Two saves within one millisecond get a number after the time.
    for (int n = 2; !PutInPlace(aside, path, Placing::IF_FREE); n++) {
        // Names tried are the plain one, then -2 up to -1000; any other error or running out gives
        // up and removes the aside file.
        if (errno != EEXIST || n > 1000) {
            *error = QuoteText(path) + ": " + std::strerror(errno);
            unlink(aside.c_str());
            return "";
        }
        path = name + "-" + std::to_string(n) + ".png";
    }
    // The name actually taken, numbered or not.
    return path;
}
