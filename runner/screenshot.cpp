// screenshot.cpp -- PNG or BMP screenshots of presented frames, by number or on the player's key
#include "runner/screenshot.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "runner/file_kind.h"

static std::vector<ShotRequest> plannedShots;
static long shotsSaved = 0; // of those planned
// The number of the last present seen.
static long presentsSeen = 0;
static bool screenshotRequested = false;

static void Put16(std::vector<uint8_t> &out, size_t at, uint32_t v)
{
    out[at] = (uint8_t)v;
    out[at + 1] = (uint8_t)(v >> 8);
}

static void Put32(std::vector<uint8_t> &out, size_t at, uint32_t v)
{
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

ShotFormat ShotFormatOf(const std::string &path)
{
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
    std::vector<uint8_t> rgb((size_t)width * height * 3);
    for (int y = 0; y < height; y++) {
        const uint16_t *row = (const uint16_t *)((const uint8_t *)pixels + (size_t)y * pitch);
        ExpandRgbRow(row, &rgb[(size_t)y * width * 3], width);
    }
    return EncodePng(rgb.data(), width, height, file, why);
}

// The picture as an uncompressed 24-bit BMP file's bytes.
static std::vector<uint8_t> MakeBmp(const uint16_t *pixels, int width, int height, int pitch)
{
    size_t rowBytes = ((size_t)width * 3 + 3) & ~(size_t)3;
    size_t imageBytes = rowBytes * (size_t)height;
    std::vector<uint8_t> file(54 + imageBytes, 0);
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
    Put32(file, 38, 2835);
    Put32(file, 42, 2835);
    for (int y = 0; y < height; y++) {
        const uint16_t *row = (const uint16_t *)((const uint8_t *)pixels + (size_t)y * pitch);
        uint8_t *out = &file[54 + rowBytes * (size_t)(height - 1 - y)];
        // A BMP keeps blue first.
        ExpandRgbRow(row, out, width);
        for (int x = 0; x < width; x++)
            std::swap(out[x * 3], out[x * 3 + 2]);
    }
    return file;
}

bool WriteScreenshot(const std::string &path, const uint16_t *pixels, int width, int height,
                     int pitch, std::string *error)
{
    std::vector<uint8_t> file;
    std::string why;
    if (ShotFormatOf(path) != SHOT_PNG)
        file = MakeBmp(pixels, width, height, pitch);
    else if (!MakePng(pixels, width, height, pitch, &file, &why)) {
        *error = path + ": " + why;
        return false;
    }
    // A FIFO would hold the game mid-play until something read it; a device takes no picture.
    if (!MayWriteRegular(path, error))
        return false;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    written = (std::fclose(f) == 0) && written;
    if (!written)
        *error = path + ": could not be written whole";
    return written;
}

std::string ScreenshotFolder(void)
{
    std::string base = UserDataHome();
    return (base.empty() ? std::string(".") : base) + "/zaf/screenshots";
}

// mkdir -p: each missing folder on the way is made.
static bool MakeFolders(const std::string &path)
{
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
    std::snprintf(name + length, sizeof name - length, "-%03ld", now.tv_nsec / 1000000);
    return name;
}

void PlanScreenshots(const std::vector<ShotRequest> &shots)
{
    plannedShots = shots;
    shotsSaved = 0;
    presentsSeen = 0;
}

void RequestScreenshot(void)
{
    screenshotRequested = true;
}

void NotePresent(long number, const uint16_t *pixels, int width, int height, int pitch)
{
    presentsSeen = number;
    std::string error;
    for (const ShotRequest &shot : plannedShots) {
        if (shot.present != number)
            continue;
        if (WriteScreenshot(shot.path, pixels, width, height, pitch, &error))
            shotsSaved++;
        else
            std::fprintf(stderr, "zaf: cannot save screenshot %s\n", error.c_str());
    }
    if (!screenshotRequested)
        return;
    screenshotRequested = false;
    std::string folder = ScreenshotFolder();
    if (!MakeFolders(folder)) {
        std::fprintf(stderr, "zaf: cannot make %s: %s\n", folder.c_str(), std::strerror(errno));
        return;
    }
    // Two saves within one millisecond get a number after the time.
    std::string name = TimedName();
    std::string path = folder + "/" + name + ".png";
    struct stat st;
    for (int n = 2; stat(path.c_str(), &st) == 0; n++)
        path = folder + "/" + name + "-" + std::to_string(n) + ".png";
    if (WriteScreenshot(path, pixels, width, height, pitch, &error))
        std::fprintf(stderr, "zaf: screenshot saved to %s\n", path.c_str());
    else
        std::fprintf(stderr, "zaf: cannot save screenshot %s\n", error.c_str());
}

bool AllScreenshotsSaved(void)
{
    for (const ShotRequest &shot : plannedShots)
        if (shot.present > presentsSeen)
            std::fprintf(stderr, "zaf: no screenshot %s: the run ended after %ld frames\n",
                         shot.path.c_str(), presentsSeen);
    return shotsSaved == (long)plannedShots.size();
}
