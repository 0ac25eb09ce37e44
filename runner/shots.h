// shots.h -- which presented frames are saved, and the saving itself away from the game's frames
#pragma once

#include <cstdint>
#include <vector>

#include "runner/screenshot.h"

// The numbered pictures this run must save; once, before the first present.
void PlanScreenshots(const std::vector<ShotRequest> &shots);
// The player's key: the next present is saved into ScreenshotFolder, once for every press.
void RequestScreenshot(void);
// Each of the program's frames as it is shown. What is asked of it is handed, with a copy of
// the pixels, to a thread that encodes and writes, so that the frame does not wait for a PNG;
// on the frame's own thread when no thread can be had or too many saves are waiting.
void NotePresent(long number, const uint16_t *pixels, int width, int height, int pitch);
// After the run: waits for the saves under way, says on stderr which asked-for screenshots were
// not saved, and lets the saving thread go; true when all were saved.
bool AllScreenshotsSaved(void);
