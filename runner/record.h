// record.h -- writes a demo of the run: its first tick and every frame's snapshots
#pragma once

#include <string>

#include "platform/dinput.h"

// Starts the file at path. Each tick is then read from ticksBelow (null: the system's clock),
// and the first one read is written as the demo's start tick. False with the reason in *error.
bool StartRecording(const std::string &path, DWORD (*ticksBelow)(void), std::string *error);
// The clock beneath the recording, noting the first tick read.
DWORD RecordTick(void);
// Each frame's snapshots as the game was given them.
void RecordKeyboard(const BYTE keys[256]);
void RecordMouse(const DIMOUSESTATE *mouse);
// Finishes the file; false with the reason when it could not be written whole.
bool StopRecording(std::string *error);
