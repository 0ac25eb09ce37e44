// record.h -- writes a demo of the run: its first tick and every frame's snapshots
#pragma once

#include <string>

#include "platform/host.h"

class Replay;

class Recording : public TickSource, public InputTap {
public:
    Recording() = default;
    Recording(const Recording &) = delete;
    Recording &operator=(const Recording &) = delete;
    // A recording never stopped (the run failed past handling) keeps its part file as it is.
    ~Recording();

    // Starts the demo in path.part beside path, which stays as it is until Stop; the part file
    // is this run's alone, and another run recording to path meanwhile is refused. Each tick is
    // then read from below (null: the system's clock), and the first one read is written as the
    // demo's start tick. input, when given, is the replay the game's input comes from: the
    // frames the game makes after it ran out, before the window closes, are not recorded. Both
    // are the caller's and must outlive the recording. False with the reason in *error.
    bool Start(const std::string &path, TickSource *below, const Replay *input,
               std::string *error);
    // Finishes the demo: synced and renamed over path, whose permissions it keeps. A run that
    // recorded no frame removes its part file and leaves path alone. A part file that is no
    // longer the one this run wrote (removed, or another put in its place) is left as it is.
    // False with the reason when the demo could not be written. Nothing to do once stopped, or
    // never started.
    bool Stop(std::string *error);

    // The clock beneath the recording, noting the first tick read.
    DWORD ReadTicks() override;
    // Each frame's snapshots as the game was given them; each frame's line is written before
    // the next frame, so a killed run loses at most the frame it was in. A write that fails is
    // said on stderr and asks the window to close.
    void KeyboardRead(const BYTE keys[256]) override;
    void MouseRead(const DIMOUSESTATE *mouse) override;

private:
    bool TakingFrames() const;
    void WriteFrame(const DIMOUSESTATE *mouse);
    void WriteLine(const std::string &line);
    std::string WherePartIs(bool own) const;

    int file_ = -1; // the part file, written a line at a time
    std::string path_;
    std::string partPath_;
    bool writeFailed_ = false;
    TickSource *below_ = nullptr;
    const Replay *input_ = nullptr;
    bool startTickWritten_ = false;
    long framesWritten_ = 0;
    // This frame's keys, until its mouse read ends the line.
    BYTE pendingKeys_[256] = {};
    bool keysPending_ = false;
};
