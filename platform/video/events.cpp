// events.cpp -- the desktop's events: window news for the message queue, and the player's keys
#include <SDL.h>

#include "platform/kernel/kernel.h"
#include "platform/video/notice.h"
#include "platform/video/video.h"

// Focus and the pointer coming and going leave the picture as it was; any other change to the
// window (exposed, resized, shown again, moved) may not.
static bool MayLosePicture(Uint8 event)
{
    return event != SDL_WINDOWEVENT_FOCUS_GAINED && event != SDL_WINDOWEVENT_FOCUS_LOST &&
           event != SDL_WINDOWEVENT_ENTER && event != SDL_WINDOWEVENT_LEAVE &&
           event != SDL_WINDOWEVENT_TAKE_FOCUS && event != SDL_WINDOWEVENT_CLOSE;
}

// The frame's one pump: the devices read what it gathered, through their event watches.
void PumpDesktopEvents(DesktopNews *news)
{
    *news = DesktopNews();
    SDL_PumpEvents();
    news->time = SDL_GetTicks();
    SDL_Window *window = VideoWindow();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) == 1)
        news->closeAsked = true;
    const VideoHost &host = VideoConfig();
    if (host.endNotice != nullptr && host.endNotice->TakeEnd())
        news->closeAsked = true;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1) {
        if (window == nullptr || event.window.windowID != SDL_GetWindowID(window))
            continue;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            news->closeAsked = true;
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
            news->exposed = true;
        if (MayLosePicture(event.window.event))
            NoteWindowPictureChange();
    }
    // The player's own keys: the game never looks at F11 or F12, and Escape only when its
    // input comes from the keyboard.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYDOWN) == 1) {
        if (event.key.repeat)
            continue;
        if (event.key.keysym.scancode == SDL_SCANCODE_F11)
            ToggleFullScreen();
        else if (event.key.keysym.scancode == SDL_SCANCODE_F12)
            for (FrameSink *sink : host.frameSinks)
                sink->ScreenshotAsked(WindowNotices());
        else if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE && host.escapeCloses)
            news->closeAsked = true;
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}
