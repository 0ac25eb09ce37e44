// video.cpp -- the video's part of the host, and SDL's video stopped at the end
#include <SDL.h>

#include "platform/video/video.h"

static VideoHost videoHost;

void ConfigureVideo(const VideoHost &host)
{
    videoHost = host;
}

const VideoHost &VideoConfig(void)
{
    return videoHost;
}

void CloseVideo(void)
{
    DestroyVideoWindow();
    SDL_Quit();
}
