// record.cpp -- writes a demo of the run: its first tick and every frame's snapshots
#include "runner/record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host.h"
#include "runner/demo_file.h"
#include "runner/file_kind.h"

static int recording = -1; // the part file, written a line at a time
static std::string recordingPath;
static std::string partPath;
static bool writeFailed = false;
static DWORD (*tickBelow)(void) = nullptr;
static bool startTickWritten = false;
// This frame's keys, until its mouse read ends the line.
static BYTE pendingKeys[256] = {};
static bool keysPending = false;

// Straight to the file, not into a buffer: once written, a line outlives a killed process.
static bool WriteAll(const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = write(recording, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote == 0)
            errno = EIO; // no room and no reason given
        if (wrote <= 0)
            return false;
        done += (size_t)wrote;
    }
    return true;
}

// A failed write ends the run: the game would otherwise play on with nothing kept.
static void WriteLine(const std::string &line)
{
    if (writeFailed)
        return;
    if (WriteAll(line + "\n"))
        return;
    int why = errno;
    writeFailed = true;
    std::fprintf(stderr, "zaf: %s: cannot write: %s\n", partPath.c_str(), std::strerror(why));
    RequestClose();
}

DWORD RecordTick(void)
{
    DWORD tick = tickBelow ? tickBelow() : SystemTickCount();
    if (recording >= 0 && !startTickWritten) {
        startTickWritten = true;
        WriteLine("start-tick " + std::to_string(tick));
    }
    return tick;
}

bool StartRecording(const std::string &path, DWORD (*ticksBelow)(void), std::string *error)
{
    if (!MayWriteRegular(path, error))
        return false;
    std::string part = path + ".part";
    // A part file already there is what a killed run kept: it is never written over.
    int file = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0 && errno == EEXIST) {
        *error = part + " is already there, from a recording that did not finish (it replays "
                        "as a demo); move it away or remove it";
        return false;
    }
    if (file < 0) {
        *error = part + ": cannot write: " + std::strerror(errno);
        return false;
    }
    recording = file;
    recordingPath = path;
    partPath = part;
    writeFailed = false;
    tickBelow = ticksBelow;
    startTickWritten = false;
    std::memset(pendingKeys, 0, sizeof pendingKeys);
    keysPending = false;
    if (!WriteAll(DEMO_HEADER "\n")) {
        *error = part + ": cannot write: " + std::strerror(errno);
        close(recording);
        recording = -1;
        unlink(part.c_str());
        return false;
    }
    return true;
}

// One line a frame; the frame's mouse read ends it, or, with no mouse to read, the next
// keyboard read or the end of the recording.
static void WriteFrame(const DIMOUSESTATE *mouse)
{
    if (!startTickWritten)
        RecordTick();
    WriteLine(FormatDemoFrame(SnapshotsToFrame(pendingKeys, mouse)));
    std::memset(pendingKeys, 0, sizeof pendingKeys);
    keysPending = false;
}

static const DIMOUSESTATE STILL_MOUSE = {};

void RecordKeyboard(const BYTE keys[256])
{
    if (recording < 0)
        return;
    if (keysPending)
        WriteFrame(&STILL_MOUSE);
    std::memcpy(pendingKeys, keys, sizeof pendingKeys);
    keysPending = true;
}

void RecordMouse(const DIMOUSESTATE *mouse)
{
    if (recording < 0)
        return;
    WriteFrame(mouse);
}

// The rename must outlive a power cut too: the folder's entry is synced as well.
static void SyncFolderOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    std::string folder =
        slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

bool StopRecording(std::string *error)
{
    if (recording < 0)
        return true;
    if (keysPending)
        WriteFrame(&STILL_MOUSE);
    int file = recording;
    recording = -1;
    tickBelow = nullptr;
    // A run that never started (no display) read no tick: nothing of it is worth keeping.
    if (!startTickWritten) {
        close(file);
        unlink(partPath.c_str());
        return true;
    }
    if (writeFailed) {
        close(file);
        *error = recordingPath + " is left as it was; the frames written before the failure are "
                                 "in " + partPath;
        return false;
    }
    // A delayed write error shows only here; the part file is renamed only once it is whole.
    bool synced = fsync(file) == 0;
    int why = errno;
    if (close(file) != 0 && synced) {
        synced = false;
        why = errno;
    }
    if (!synced) {
        *error = partPath + ": cannot write: " + std::strerror(why) + "; " + recordingPath +
                 " is left as it was";
        return false;
    }
    if (std::rename(partPath.c_str(), recordingPath.c_str()) != 0) {
        *error = "cannot rename " + partPath + " to " + recordingPath + ": " +
                 std::strerror(errno) + "; the demo is in " + partPath;
        return false;
    }
    SyncFolderOf(recordingPath);
    return true;
}
