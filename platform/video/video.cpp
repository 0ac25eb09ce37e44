// video.cpp -- the video settings from the host table, and SDL's video stopped at the end
#include <SDL.h>

#include "platform/video/video.h"

static VideoSettings settings;

void ConfigureVideo(const VideoSettings &given)
{
    settings = given;
}

const VideoSettings &VideoConfig(void)
{
    return settings;
}

void CloseVideo(void)
{
    DestroyVideoWindow();
    SDL_Quit();
}
