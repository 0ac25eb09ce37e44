// shot_saver.h -- the thread that encodes and writes screenshots, away from the game's frames
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the saver does with a picture it has taken: the pixels (rows of width pixels, no gap),
// the numbered files and the player's presses.
typedef void (*ShotSave)(const uint16_t *pixels, int width, int height, int pitch,
                         const std::vector<std::string> &paths, int presses);

// Copies the picture and hands it to the saving thread, started on first use, which calls save
// with the copy; false when it cannot take it (no thread to be had, no memory for the copy, or
// too many saves waiting): the caller then saves on its own thread.
bool HandOverShot(const uint16_t *pixels, int width, int height, int pitch,
                  const std::vector<std::string> &paths, int presses, ShotSave save);
// Lets the saving thread finish what is waiting, and waits for it.
void StopSaving(void);
