// page.cpp -- the process entry on the web page: the program's run, its frames handed to the page's
// canvas row by row as they change, the last one kept for the page's screenshots and the run's
// end told to the page (which keeps the program, and that frame, after main returns)
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host.h"
#include "runner/entry.h"
#include "runner/screenshot.h"

namespace {

// Where the page's screenshots are written, in its own memory file system.
const char *LAST_FRAME_PATH = "/last-frame.png";

// What the page's canvas shows, sent on as it changes, and the last frame presented, as the game
// drew it, with how many there have been.
class LastFrame : public FrameSink {
public:
    void PictureShown(const ShownPicture &picture) override
    {
        if (picture.pixels == nullptr)
            return;
        // A fill or text shown between frames: the page shows it, the screenshots keep the frame.
        if (picture.frame == 0 && countedIsShown_ && !shown_.empty()) {
            counted_ = shown_;
            countedIsShown_ = false;
        }
        Send(picture);
        if (picture.frame != 0) {
            frames_ = picture.frame;
            countedIsShown_ = true;
            // The page keeps what the recording wrote for this frame.
            EM_ASM({
                if (Module.zafFrameDone)
                    Module.zafFrameDone($0);
            }, frames_);
        }
    }

    long Frames() const { return frames_; }

    // Writes the frame to LAST_FRAME_PATH, as PNG; false with no frame yet or on failure (said
    // on stderr).
    bool Save() const
    {
        const std::vector<uint16_t> &pixels = countedIsShown_ ? shown_ : counted_;
        if (frames_ == 0 || pixels.empty())
            return false;
        std::string error;
        if (!WriteScreenshot(LAST_FRAME_PATH, pixels.data(), width_, height_, width_ * 2,
                             &error)) {
            std::fprintf(stderr, "zaf: %s\n", error.c_str());
            return false;
        }
        return true;
    }

private:
    // Keeps the picture and hands the page the band of rows that changed since the last one, as
    // the desktop sends only the changed rows to its window: in play most rows stay as they were.
    void Send(const ShownPicture &picture)
    {
        bool whole = picture.width != width_ || picture.height != height_ || shown_.empty();
        if (whole) {
            width_ = picture.width;
            height_ = picture.height;
            shown_.assign((size_t)width_ * height_, 0);
        }
        int first = height_;
        int end = 0;
        size_t rowBytes = (size_t)width_ * 2;
        for (int y = 0; y < height_; y++) {
            const void *row = (const uint8_t *)picture.pixels + (size_t)y * picture.pitch;
            uint16_t *kept = &shown_[(size_t)y * width_];
            if (!whole && std::memcmp(kept, row, rowBytes) == 0)
                continue;
            std::memcpy(kept, row, rowBytes);
            if (first > y)
                first = y;
            end = y + 1;
        }
        if (first >= end)
            return;
        EM_ASM({
            if (Module.zafShowRows)
                Module.zafShowRows(HEAPU16.subarray(($0 >> 1) + $3 * $1, ($0 >> 1) + $4 * $1),
                                   $1, $2, $3, $4);
        }, shown_.data(), width_, height_, first, end);
    }

    std::vector<uint16_t> shown_;
    // The last counted frame, once something else is shown after it.
    std::vector<uint16_t> counted_;
    bool countedIsShown_ = true;
    int width_ = 0;
    int height_ = 0;
    long frames_ = 0;
};

// The page reads it while the game waits and after main has returned: the one object the page
// module keeps.
LastFrame &PageFrame()
{
    static LastFrame kept;
    return kept;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE long zaf_frames(void)
{
    return PageFrame().Frames();
}

// Writes the last frame presented to LAST_FRAME_PATH, as PNG; 0 when written, -1 with no frame
// yet or on failure. No arguments: the page calls it directly, also while the game waits, when
// the runtime's call helpers would take it for a wait of its own.
extern "C" EMSCRIPTEN_KEEPALIVE int zaf_save_last_frame(void)
{
    return PageFrame().Save() ? 0 : -1;
}

int main(int argc, char **argv)
{
    int status = Program().Play(argc, argv, &PageFrame());
    EM_ASM({
        if (Module.onGameEnded)
            Module.onGameEnded($0);
    }, status);
    return status;
}
