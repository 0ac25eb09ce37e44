// present_web.cpp -- frames on the web page: nothing is drawn on SDL's canvas; the frame sinks see
// each frame, and the page draws it on its own canvas, enlarged as on the desktop
#include "platform/video/present.h"

#include <SDL.h>

#include "platform/video/video.h"

// SDL's canvas would take each frame whole through a loop in JavaScript, converting every pixel,
// on the page's one thread. The page instead sends on only the rows that changed, straight from
// the 5.6.5 frame, to a canvas it owns (runner/page.cpp's sink): here a present only tells the
// sinks.
namespace {

SDL_Window *shownOn = nullptr;
int frameWidth = 0;
int frameHeight = 0;
// 8-bit frames seen through their palette; 5.6.5 frames are shown from their own pixels.
SDL_Surface *convertedFrame = nullptr;
long framesPresented = 0;

void TellSinks(const ShownPicture &picture)
{
    for (FrameSink *sink : VideoConfig().frameSinks)
        sink->PictureShown(picture);
}

} // namespace

bool OpenPresenter(SDL_Window *window, int width, int height)
{
    if (shownOn != nullptr || window == nullptr || width <= 0 || height <= 0)
        return false;
    shownOn = window;
    frameWidth = width;
    frameHeight = height;
    framesPresented = 0;
    TellSinks(ShownPicture());
    return true;
}

void ClosePresenter(void)
{
    SDL_FreeSurface(convertedFrame);
    convertedFrame = nullptr;
    shownOn = nullptr;
    frameWidth = 0;
    frameHeight = 0;
    framesPresented = 0;
    TellSinks(ShownPicture());
}

bool IsPresenterOpen(void)
{
    return shownOn != nullptr;
}

bool PresentFrame(SDL_Surface *frame, SDL_Palette *palette, bool counted)
{
    if (shownOn == nullptr || frame == nullptr || frame->w != frameWidth ||
        frame->h != frameHeight)
        return false;
    SDL_Surface *shown = frame;
    if (frame->format->BytesPerPixel != 2) {
        if (palette != nullptr && frame->format->palette != nullptr)
            SDL_SetSurfacePalette(frame, palette);
        if (convertedFrame == nullptr)
            convertedFrame = SDL_CreateRGBSurfaceWithFormat(0, frameWidth, frameHeight, 16,
                                                            SDL_PIXELFORMAT_RGB565);
        if (convertedFrame == nullptr ||
            SDL_BlitSurface(frame, nullptr, convertedFrame, nullptr) != 0)
            return false;
        shown = convertedFrame;
    }
    ShownPicture picture;
    picture.pixels = (const uint16_t *)shown->pixels;
    picture.width = frameWidth;
    picture.height = frameHeight;
    picture.pitch = shown->pitch;
    if (counted)
        picture.frame = ++framesPresented;
    TellSinks(picture);
    return true;
}
