// record.cpp -- writes a demo of the run: its first tick and every frame's snapshots
#include "runner/record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host.h"
#include "runner/demo_file.h"

static FILE *recording = nullptr;
static std::string recordingPath;
static DWORD (*tickBelow)(void) = nullptr;
static bool startTickWritten = false;
// This frame's keys, until its mouse read ends the line.
static BYTE pendingKeys[256] = {};
static bool keysPending = false;

DWORD RecordTick(void)
{
    DWORD tick = tickBelow ? tickBelow() : SystemTickCount();
    if (recording && !startTickWritten) {
        std::fprintf(recording, "start-tick %u\n", (unsigned)tick);
        startTickWritten = true;
    }
    return tick;
}

bool StartRecording(const std::string &path, DWORD (*ticksBelow)(void), std::string *error)
{
    recording = std::fopen(path.c_str(), "w");
    if (!recording) {
        *error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    recordingPath = path;
    std::fprintf(recording, DEMO_HEADER "\n");
    tickBelow = ticksBelow;
    startTickWritten = false;
    std::memset(pendingKeys, 0, sizeof pendingKeys);
    keysPending = false;
    return true;
}

// One line a frame; the frame's mouse read ends it, or, with no mouse to read, the next
// keyboard read or the end of the recording.
static void WriteFrame(const DIMOUSESTATE *mouse)
{
    if (!startTickWritten)
        RecordTick();
    std::fprintf(recording, "%s\n", FormatDemoFrame(SnapshotsToFrame(pendingKeys, mouse)).c_str());
    std::memset(pendingKeys, 0, sizeof pendingKeys);
    keysPending = false;
}

static const DIMOUSESTATE STILL_MOUSE = {};

void RecordKeyboard(const BYTE keys[256])
{
    if (!recording)
        return;
    if (keysPending)
        WriteFrame(&STILL_MOUSE);
    std::memcpy(pendingKeys, keys, sizeof pendingKeys);
    keysPending = true;
}

void RecordMouse(const DIMOUSESTATE *mouse)
{
    if (!recording)
        return;
    WriteFrame(mouse);
}

bool StopRecording(std::string *error)
{
    if (!recording)
        return true;
    if (keysPending)
        WriteFrame(&STILL_MOUSE);
    bool written = !std::ferror(recording);
    written = (std::fclose(recording) == 0) && written;
    recording = nullptr;
    tickBelow = nullptr;
    if (!written)
        *error = recordingPath + ": the demo could not be written whole";
    return written;
}
