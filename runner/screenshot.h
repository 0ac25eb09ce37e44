// screenshot.h -- saves the pictures of presented frames: those asked for by number, and F12's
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

// Writes 5.6.5 pixels as a PNG when path ends in .png, else as an uncompressed 24-bit BMP, in
// the colours the window shows (white is 255, 255, 255). False with the reason in *error.
bool WriteScreenshot(const std::string &path, const uint16_t *pixels, int width, int height,
                     int pitch, std::string *error);
// Where F12 saves, as zaf-YYYYMMDD-HHMMSS-mmm.png: $XDG_DATA_HOME/zaf/screenshots, or
// ~/.local/share/zaf/screenshots.
std::string ScreenshotFolder(void);

// The numbered pictures this run must save; once, before the first present.
void PlanScreenshots(const std::vector<ShotRequest> &shots);
// The player's key: the next present is saved into ScreenshotFolder.
void RequestScreenshot(void);
// Each of the program's frames as it is shown; saves what was asked for it.
void NotePresent(long number, const uint16_t *pixels, int width, int height, int pitch);
// After the run: says on stderr which asked-for screenshots were not saved; true when all were.
bool AllScreenshotsSaved(void);
