// page.cpp -- the process entry on the web page: the program's run, with the last frame kept for
// the page's screenshots and the run's end told to the page (which keeps the program, and that
// frame, after main returns)
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host.h"
#include "runner/entry.h"
#include "runner/screenshot.h"

// The last frame presented, as the game drew it, and how many there have been.
static std::vector<uint16_t> lastFrame;
static int lastWidth = 0;
static int lastHeight = 0;
static long framesShown = 0;
static void (*framePresentedBelow)(long, const uint16_t *, int, int, int) = nullptr;

static void KeepFrame(long number, const uint16_t *pixels, int width, int height, int pitch)
{
    if (framePresentedBelow)
        framePresentedBelow(number, pixels, width, height, pitch);
    lastFrame.resize((size_t)width * height);
    for (int y = 0; y < height; y++)
        std::memcpy(&lastFrame[(size_t)y * width], (const uint8_t *)pixels + (size_t)y * pitch,
                    (size_t)width * 2);
    lastWidth = width;
    lastHeight = height;
    framesShown = number;
}

// The page reads these while the game waits.
extern "C" EMSCRIPTEN_KEEPALIVE long zaf_frames(void)
{
    return framesShown;
}

// Where zaf_save_last_frame writes, in the page's own memory file system.
static const char *LAST_FRAME_PATH = "/last-frame.png";

// Writes the last frame presented to LAST_FRAME_PATH, as PNG; 0 when written, -1 with no frame
// yet or on failure (said on stderr). No arguments: the page calls it directly, also while the
// game waits, when the runtime's call helpers would take it for a wait of its own.
extern "C" EMSCRIPTEN_KEEPALIVE int zaf_save_last_frame(void)
{
    const char *path = LAST_FRAME_PATH;
    if (lastFrame.empty())
        return -1;
    std::string error;
    if (!WriteScreenshot(path, lastFrame.data(), lastWidth, lastHeight, lastWidth * 2, &error)) {
        std::fprintf(stderr, "zaf: %s\n", error.c_str());
        return -1;
    }
    return 0;
}

// The page's hold on each frame, put in front of what the run asked for.
static void KeepFrames(HostTable *host)
{
    framePresentedBelow = host->framePresented;
    host->framePresented = KeepFrame;
}

int main(int argc, char **argv)
{
    int status = RunProgram(argc, argv, KeepFrames);
    EM_ASM({
        if (Module.onGameEnded)
            Module.onGameEnded($0);
    }, status);
    return status;
}
