// page.cpp -- the process entry on the web page: the program's run, with the last frame kept for
// the page's screenshots, each frame told to the page (which keeps what is being recorded) and
// the run's end too (the page keeps the program, and that frame, after main returns)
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

// The last frame presented, as the game drew it, and how many there have been.
class LastFrame : public FrameSink {
public:
    void PictureShown(const ShownPicture &picture) override
    {
        if (picture.frame == 0)
            return;
        pixels_.resize((size_t)picture.width * picture.height);
        for (int y = 0; y < picture.height; y++)
            std::memcpy(&pixels_[(size_t)y * picture.width],
                        (const uint8_t *)picture.pixels + (size_t)y * picture.pitch,
                        (size_t)picture.width * 2);
        width_ = picture.width;
        height_ = picture.height;
        frames_ = picture.frame;
        // The page keeps what the recording wrote for this frame.
        EM_ASM({
            if (Module.zafFrameDone)
                Module.zafFrameDone($0);
        }, frames_);
    }

    long Frames() const { return frames_; }

    // Writes the frame to LAST_FRAME_PATH, as PNG; false with no frame yet or on failure (said
    // on stderr).
    bool Save() const
    {
        if (pixels_.empty())
            return false;
        std::string error;
        if (!WriteScreenshot(LAST_FRAME_PATH, pixels_.data(), width_, height_, width_ * 2,
                             &error)) {
            std::fprintf(stderr, "zaf: %s\n", error.c_str());
            return false;
        }
        return true;
    }

private:
    std::vector<uint16_t> pixels_;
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
