// driver.cpp -- picks SDL's video driver for the display the environment names, and starts it
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/kernel.h"
#include "platform/video/video.h"

// The reason given when the display cannot be opened, named as the user would recognise it.
static char displayProblem[QUOTE_LIMIT * 4 + 64];

// An environment variable that is set and not empty; SDL takes an empty one as unset too.
static const char *Named(const char *variable)
{
    const char *value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

bool IsInvisibleVideo(void)
{
    const char *driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool OpenVideo(const char **why)
{
    // A hint stays for the process; each start decides afresh.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // Headless wins over whatever the environment asks for: a replay to check must never open a
    // window. Offscreen rather than dummy: this SDL's dummy driver also opens udev and reads
    // every input device, for input a headless run never takes.
    if (VideoConfig().headless)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const char *asked = VideoConfig().headless ? "offscreen" : Named("SDL_VIDEODRIVER");
    const char *x11 = Named("DISPLAY");
    const char *wayland = Named("WAYLAND_DISPLAY");
    if (!asked && !x11 && !wayland) {
        *why = "cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // With only an X display named, SDL is kept from probing (and complaining about) others.
    if (!asked && !wayland)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    // Names from the environment are quoted: a newline or an escape byte in them must not
    // reach the terminal.
    if (asked)
        std::snprintf(displayProblem, sizeof displayProblem,
                      "cannot open the display through SDL's %s driver", QuoteText(asked).c_str());
    else
        std::snprintf(displayProblem, sizeof displayProblem, "cannot open the display %s",
                      QuoteText(wayland ? wayland : x11).c_str());
    // The program catches the end signals itself, from its first instruction; SDL's own would
    // make them a quit event only from here on.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *why = displayProblem;
        return false;
    }
    // SDL falls back on drivers that show nothing; those count only when asked for by name.
    if (!asked && IsInvisibleVideo()) {
        SDL_Quit();
        *why = displayProblem;
        return false;
    }
    if (!asked)
        WatchDisplay(wayland ? wayland : x11);
    return true;
}
