// record.h -- writes a demo of the run: its first tick and every frame's snapshots
#pragma once

#include <string>

#include "platform/dinput.h"

// Starts the demo in path.part beside path, which stays as it is until the run ends. Each tick
// is then read from ticksBelow (null: the system's clock), and the first one read is written
// as the demo's start tick. False with the reason in *error.
// inputEnded, when given, says when the input has run out (a replay past its last frame): the
// frames the game makes after it, before the window closes, are not recorded.
bool StartRecording(const std::string &path, DWORD (*ticksBelow)(void), bool (*inputEnded)(void),
                    std::string *error);
// The clock beneath the recording, noting the first tick read.
DWORD RecordTick(void);
// Each frame's snapshots as the game was given them; each frame's line is written before the
// next frame, so a killed run loses at most the frame it was in. A write that fails is said on
// stderr and asks the window to close.
void RecordKeyboard(const BYTE keys[256]);
void RecordMouse(const DIMOUSESTATE *mouse);
// Finishes the demo: synced and renamed over path. A run that recorded no frame removes its
// part file and leaves path alone. False with the reason when the demo could not be written.
bool StopRecording(std::string *error);
