// screenshot.h -- a presented frame saved as a PNG or BMP file, whole or not at all
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture to save: the one the given present made visible.
struct ShotRequest {
    long present;
    std::string path;
};

// The picture format a file name asks for by its extension, in any case.
enum ShotFormat { SHOT_UNKNOWN, SHOT_PNG, SHOT_BMP };
ShotFormat ShotFormatOf(const std::string &path);

// The file's bytes for 5.6.5 pixels: a PNG, or an uncompressed 24-bit BMP, in the colours the
// window shows (white is 255, 255, 255). False with the reason in *why.
bool EncodeScreenshot(ShotFormat format, const uint16_t *pixels, int width, int height,
                      int pitch, std::vector<uint8_t> *file, std::string *why);

// Encodes and writes path's format (by its extension), replacing path, which holds either what
// it held or the whole picture; a file that is not regular or may not be written is refused, as
// MayReplace says. False with "'path': reason" in *error.
bool WriteScreenshot(const std::string &path, const uint16_t *pixels, int width, int height,
                     int pitch, std::string *error);

// Where F12 saves, as zaf-YYYYMMDD-HHMMSS-mmm.png: $XDG_DATA_HOME/zaf/screenshots, or
// ~/.local/share/zaf/screenshots.
std::string ScreenshotFolder(void);
// Writes a PNG's bytes into folder (made if missing) under a name of the time, with a number
// after it for a name already taken; never over another file. The path, or empty with the
// reason in *error. A failure (a full disk) leaves no file behind.
std::string SaveTimedScreenshot(const std::string &folder, const std::vector<uint8_t> &png,
                                std::string *error);
