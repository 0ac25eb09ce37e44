// driver_web.cpp -- in the browser SDL's video is the page's canvas (offscreen when headless, as
// node runs the tests): there is no display to name or to find missing
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/video/video.h"

// The reason given when SDL's video cannot start.
static char videoProblem[256];

bool IsInvisibleVideo(void)
{
    const char *driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool OpenVideo(const char **why)
{
    const char *driver = VideoConfig().headless ? "offscreen" : "emscripten";
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::snprintf(videoProblem, sizeof videoProblem,
                      "cannot start SDL's '%s' video driver: %s", driver, SDL_GetError());
        *why = videoProblem;
        return false;
    }
    return true;
}
