// record.cpp -- writes a demo of the run: its first tick and every frame's snapshots
#include "runner/record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runner/demo_file.h"
#include "runner/file_kind.h"
#include "runner/file_keeper.h"
#include "runner/file_place.h"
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

// Whether the open file is the one path names now.
// Times the part file's name is tried again when the file there went between two looks at it
// (a run that finished renamed it away): each is another run come or gone.
static const int PART_TRIES = 100;

// Gives the new part file, written aside and locked, the name part. A part file already there
// is another run's for as long as that run holds its lock, and the recording is refused;
// otherwise a run that did not finish left it: kept when it holds a frame, replaced when not.
// False with the reason in *error.
static bool TakePartName(const std::string &aside, const std::string &part,
                         const std::string &path, std::string *error)
{
    for (int attempt = 0; attempt < PART_TRIES; attempt++) {
        if (RenameIfFree(aside, part))
            return true;
        if (errno != EEXIST) {
            *error = QuoteText(part) + ": cannot write: " + std::strerror(errno);
            return false;
        }
        int there = OpenRegularFile(part.c_str());
        if (there < 0 && errno == ENOENT)
            continue;
        if (there < 0) {
            *error = WhyPartKept(part);
            return false;
        }
        if (!LockFile(there)) {
            close(there);
            *error = "another run is recording to " + QuoteText(path) + " (into " +
                     QuoteText(part) + "); wait for it to end or record to another file";
            return false;
        }
        // Held now, the file of that name stays so: no other run replaces a part file without
        // its lock.
        if (!IsFileAt(there, part)) {
            close(there);
            continue;
        }
        if (!HoldsNoFrame(part)) {
            close(there);
            *error = WhyPartKept(part);
            return false;
        }
        bool replaced = std::rename(aside.c_str(), part.c_str()) == 0;
        int why = errno;
        close(there);
        if (replaced)
            return true;
        *error = QuoteText(part) + ": cannot write: " + std::strerror(why);
        return false;
    }
    *error = QuoteText(part) + ": cannot write: other runs keep making and removing it";
    return false;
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
    if (!MayReplace(path, error))
        return false;
    std::string part = path + ".part";
    // The part file is locked and has its header before it takes its name, so that a part file
    // found there is either held by the run writing it or was left by one that has ended.
    std::string aside;
    int file = ClaimAside(part, &aside);
    if (file < 0) {
        *error = QuoteText(part) + ": cannot write: " + std::strerror(errno);
        return false;
    }
    LockFile(file);
    const std::string header = DEMO_HEADER "\n";
    if (!WriteAll(file, header.data(), header.size())) {
        *error = QuoteText(part) + ": cannot write: " + std::strerror(errno);
        close(file);
        unlink(aside.c_str());
        return false;
    }
    if (!TakePartName(aside, part, path, error)) {
        close(file);
        unlink(aside.c_str());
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
// removed or renamed, or another file put in its place), which took them with it.
std::string Recording::WherePartIs(bool own) const
{
    if (own)
        return "the frames written are in " + QuoteText(partPath_);
    if (access(partPath_.c_str(), F_OK) == 0)
        return "the frames written are lost: " + QuoteText(partPath_) +
               " was replaced during the run by another file, which is left as it is";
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
    // Only the run's own part file is removed or put in place; one put there by another hand is
    // left as it is.
    bool own = IsFileAt(file, partPath_);
    // A run that ended before its first frame (no display, a failure at start-up) recorded
    // nothing worth keeping.
    if (framesWritten_ == 0) {
        if (own)
            unlink(partPath_.c_str());
        close(file);
        return true;
    }
    if (writeFailed_ || !own) {
        close(file);
        *error = QuoteText(path_) + " is left as it was; " + WherePartIs(own);
        return false;
    }
    // A delayed write error shows only here; the part file is put in place only once it is
    // whole, and replaces path as cp would, keeping its permissions.
    if (!SyncFile(file)) {
        int why = errno;
        close(file);
        *error = QuoteText(partPath_) + ": cannot write: " + std::strerror(why) + "; " +
                 QuoteText(path_) + " is left as it was";
        return false;
    }
    // Renamed while still held, so that no run starting meanwhile takes it for one left behind.
    bool placed = PutInPlace(partPath_, path_, Placing::REPLACING);
    int why = errno;
    bool kept = !placed && IsFileAt(file, partPath_);
    close(file);
    if (!placed) {
        *error = "cannot rename " + QuoteText(partPath_) + " to " + QuoteText(path_) + ": " +
                 std::strerror(why) + "; " + WherePartIs(kept);
        return false;
    }
    return true;
}
