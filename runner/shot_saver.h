// shot_saver.h -- the thread that encodes and writes screenshots, away from the game's frames
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"

// Writes the files asked of one present: the numbered ones and one for each of the player's
// presses; on the saving thread, or on the frame's own when the saver cannot take it.
class ShotWriter {
public:
    virtual ~ShotWriter() = default;
    virtual void WriteShots(const ShownPicture &picture, const std::vector<std::string> &paths,
                            int presses) = 0;
};

class ShotSaver {
public:
    // The writer is the caller's and must outlive the saver.
    explicit ShotSaver(ShotWriter &writer);
    ShotSaver(const ShotSaver &) = delete;
    ShotSaver &operator=(const ShotSaver &) = delete;
    // Stops, as Stop does.
    ~ShotSaver();

    // Copies the picture and hands it to the saving thread, started on first use, which has
    // the writer write from the copy; false when it cannot take it (no thread to be had, no
    // memory for the copy, or too many saves waiting): the caller then writes on its own
    // thread.
    bool HandOver(const ShownPicture &picture, const std::vector<std::string> &paths,
                  int presses);
    // Lets the saving thread finish what is waiting, and waits for it.
    void Stop();

private:
    // The thread and its queue; a target without threads has none.
    struct Thread;
    ShotWriter &writer_;
    std::unique_ptr<Thread> thread_;
};
