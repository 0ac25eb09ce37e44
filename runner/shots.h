// shots.h -- which presented frames are saved, and the saving itself away from the game's frames
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/host.h"
#include "runner/screenshot.h"
#include "runner/shot_saver.h"

class Screenshots : public FrameSink, private ShotWriter {
public:
    // The numbered pictures this run must save.
    explicit Screenshots(std::vector<ShotRequest> planned);

    // Each of the program's frames as it is shown. What is asked of it is handed, with a copy
    // of the pixels, to a thread that encodes and writes, so that the frame does not wait for
    // a PNG; on the frame's own thread when no thread can be had or too many saves are waiting.
    // A picture not saved (a read-only file, a full disk, memory run out) is said on stderr,
    // and the run goes on.
    void PictureShown(const ShownPicture &picture) override;
    // The player's key: the next frame is saved into ScreenshotFolder, once for every press, and
    // the player is told on notices the name it was saved under or why it was not.
    void ScreenshotAsked(NoticeBoard &notices) override;
    // After the run: waits for the saves under way, says on stderr which asked-for screenshots
    // were not saved, and lets the saving thread go; true when all were saved.
    bool AllSaved();

private:
    void WriteShots(const ShownPicture &picture, const std::vector<std::string> &paths,
                    int presses) override;

    std::vector<ShotRequest> planned_;
    // The number of the last frame seen.
    long framesSeen_ = 0;
    // F12 presses since the last frame; each is a picture of its own.
    int pressesPending_ = 0;
    // Of those planned; counted on the saving thread as well.
    std::atomic<long> saved_{0};
    // Where the player is told what came of a press: given on the frame's thread, told on the
    // saving one. The video's, and it outlives the run.
    std::atomic<NoticeBoard *> notices_{nullptr};
    // Last: it stops, and lets its thread go, before the rest goes.
    ShotSaver saver_{*this};
};
