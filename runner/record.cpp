// record.cpp -- writes a demo of the run: its first tick and every frame's snapshots
#include "runner/record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runner/demo_file.h"
#include "runner/file_kind.h"
#include "runner/file_keeper.h"
#include "runner/replay.h"

// A failed write ends the run: the game would otherwise play on with nothing kept.
void Recording::WriteLine(const std::string &line)
{
    if (writeFailed_)
        return;
    // Straight to the file, not into a buffer: once written, a line outlives a killed process.
    std::string text = line + "\n";
    if (WriteAll(file_, text.data(), text.size()))
        return;
    int why = errno;
    writeFailed_ = true;
    std::fprintf(stderr, "zaf: %s: cannot write: %s\n", QuoteText(partPath_).c_str(),
                 std::strerror(why));
    RequestClose();
}

DWORD Recording::ReadTicks()
{
    DWORD tick = below_ != nullptr ? below_->ReadTicks() : SystemTickCount();
    if (file_ >= 0 && !startTickWritten_) {
        startTickWritten_ = true;
        WriteLine("start-tick " + std::to_string(tick));
    }
    return tick;
}

// A part file left by a run stopped before its first frame holds nothing worth keeping: just
// the header, perhaps the start tick, or less. True for such a file.
static bool HoldsNoFrame(const std::string &part)
{
    Demo demo;
    std::string why;
    if (ReadDemo(part, &demo, &why))
        return DemoLength(demo) == 0;
    int file = OpenRegularForReading(part, &why);
    if (file < 0)
        return false;
    const size_t HEADER_LINE = sizeof DEMO_HEADER; // with its newline
    char start[HEADER_LINE + 1] = {};
    ssize_t got = read(file, start, sizeof start);
    close(file);
    return got >= 0 && (size_t)got <= HEADER_LINE &&
           std::memcmp(start, DEMO_HEADER "\n", (size_t)got) == 0;
}

// Why a part file already there is kept, and the new recording refused.
static std::string WhyPartKept(const std::string &part)
{
    Demo demo;
    std::string why;
    if (!ReadDemo(part, &demo, &why))
        return QuoteText(part) + " is already there and is not a demo left by a recording (" +
               why + "); move it away or remove it";
    size_t frames = DemoLength(demo);
    return QuoteText(part) + " is already there: a recording that did not finish left " +
           std::to_string(frames) + (frames == 1 ? " frame" : " frames") +
           " in it, which replay with --replay " + QuoteText(part) +
           "; move it away or remove it";
}

Recording::~Recording()
{
    if (file_ >= 0)
        close(file_);
}

bool Recording::Start(const std::string &path, TickSource *below, const Replay *input,
                      std::string *error)
{
    if (file_ >= 0) {
        *error = "a recording is under way already";
        return false;
    }
    if (!MayWriteRegular(path, error))
        return false;
    // As cp without -f: a file that may not be written is not replaced either, nor one that
    // nobody may write (which root could).
    struct stat about = {};
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        *error = QuoteText(path) + ": cannot replace: " + std::strerror(errno);
        return false;
    }
    if (stat(path.c_str(), &about) == 0 && (about.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        *error = QuoteText(path) + ": cannot replace: the file is read-only";
        return false;
    }
    std::string part = path + ".part";
    // A part file already there is what a killed run kept: it is never written over, unless it
    // holds no frame.
    int file = ClaimFile(part);
    if (file < 0 && errno == EEXIST && HoldsNoFrame(part) && unlink(part.c_str()) == 0)
        file = ClaimFile(part);
    if (file < 0 && errno == EEXIST) {
        *error = WhyPartKept(part);
        return false;
    }
    if (file < 0) {
        *error = QuoteText(part) + ": cannot write: " + std::strerror(errno);
        return false;
    }
    file_ = file;
    path_ = path;
    partPath_ = part;
    writeFailed_ = false;
    below_ = below;
    input_ = input;
    startTickWritten_ = false;
    framesWritten_ = 0;
    std::memset(pendingKeys_, 0, sizeof pendingKeys_);
    keysPending_ = false;
    const std::string header = DEMO_HEADER "\n";
    if (!WriteAll(file_, header.data(), header.size())) {
        *error = QuoteText(part) + ": cannot write: " + std::strerror(errno);
        close(file_);
        file_ = -1;
        unlink(part.c_str());
        return false;
    }
    return true;
}

// One line a frame; the frame's mouse read ends it, or, with no mouse to read, the next
// keyboard read or the end of the recording.
void Recording::WriteFrame(const DIMOUSESTATE *mouse)
{
    if (!startTickWritten_)
        ReadTicks();
    WriteLine(FormatDemoFrame(SnapshotsToFrame(pendingKeys_, mouse)));
    framesWritten_++;
    std::memset(pendingKeys_, 0, sizeof pendingKeys_);
    keysPending_ = false;
}

static const DIMOUSESTATE STILL_MOUSE = {};

// Once the input has run out the run is over: what the game still makes is not the demo's.
bool Recording::TakingFrames() const
{
    return file_ >= 0 && !(input_ != nullptr && input_->RanOut());
}

void Recording::KeyboardRead(const BYTE keys[256])
{
    if (!TakingFrames())
        return;
    if (keysPending_)
        WriteFrame(&STILL_MOUSE);
    std::memcpy(pendingKeys_, keys, sizeof pendingKeys_);
    keysPending_ = true;
}

void Recording::MouseRead(const DIMOUSESTATE *mouse)
{
    if (!TakingFrames())
        return;
    WriteFrame(mouse);
}

// Where the frames written so far are: the part file, unless it went during the run (its folder
// removed or renamed), which took them with it.
std::string Recording::WherePartIs() const
{
    if (access(partPath_.c_str(), F_OK) == 0)
        return "the frames written are in " + QuoteText(partPath_);
    return "the frames written are lost: " + QuoteText(partPath_) +
           " was removed during the run (" + std::strerror(errno) + ")";
}

bool Recording::Stop(std::string *error)
{
    if (file_ < 0)
        return true;
    if (keysPending_)
        WriteFrame(&STILL_MOUSE);
    int file = file_;
    file_ = -1;
    below_ = nullptr;
    input_ = nullptr;
    // A run that ended before its first frame (no display, a failure at start-up) recorded
    // nothing worth keeping.
    if (framesWritten_ == 0) {
        close(file);
        unlink(partPath_.c_str());
        return true;
    }
    if (writeFailed_) {
        close(file);
        *error = QuoteText(path_) + " is left as it was; " + WherePartIs();
        return false;
    }
    // A delayed write error shows only here; the part file is put in place only once it is
    // whole, and replaces path as cp would, keeping its permissions.
    bool synced = SyncFile(file);
    int why = errno;
    if (close(file) != 0 && synced) {
        synced = false;
        why = errno;
    }
    if (!synced) {
        *error = QuoteText(partPath_) + ": cannot write: " + std::strerror(why) + "; " +
                 QuoteText(path_) + " is left as it was";
        return false;
    }
    if (!PutInPlace(partPath_, path_, Placing::REPLACING)) {
        why = errno;
        *error = "cannot rename " + QuoteText(partPath_) + " to " + QuoteText(path_) + ": " +
                 std::strerror(why) + "; " + WherePartIs();
        return false;
    }
    return true;
}
