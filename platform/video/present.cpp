// present.cpp -- shows frames on the window, sharp at any desktop size, by the GPU when there is one
#include "platform/video/present.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/video/changed_rows.h"
#include "platform/video/scaled_rows.h"
#include "platform/window/window.h"

// The window frames are shown on; null while no presenter is open.
static SDL_Window *presentWindow = nullptr;
static int frameWidth = 0;
static int frameHeight = 0;
// Only where OpenGL runs on a real GPU (see OpenRenderer); otherwise frames are written into the
// window's own surface.
static SDL_Renderer *renderer = nullptr;
// The frame as uploaded, 5.6.5.
static SDL_Texture *frameTexture = nullptr;
// The frame enlarged by a whole factor, sharp, before the smooth step to the final size.
static SDL_Texture *enlargedTexture = nullptr;
static int enlargedFactor = 0;
// 8-bit frames seen through their palette; 5.6.5 frames are shown from their own pixels.
static SDL_Surface *convertedFrame = nullptr;
// What the last present showed, for screenshots: the presented surface's own pixels, which stay
// as they are until the next present (a flip, a copy or a drawing on the primary).
static const uint16_t *shownPixels = nullptr;
static int shownPitch = 0;
// The program's frames so far, as numbered for the host.
static long framesPresented = 0;
// At the frame's own size on the CPU, the frame as last sent to the window surface, so that only
// the rows that changed since are converted and sent again (SendChangedRows). It holds only
// while the surface is the one it went to and the window has kept its picture; sentValid is
// false otherwise, and the next frame goes whole.
static std::vector<uint16_t> sentFrame;
static bool sentValid = false;
static const SDL_Surface *sentSurface = nullptr;
static const void *sentPixels = nullptr;
static unsigned long sentPictureChanges = 0;

// From the host table.
static bool headlessRun = false;
static bool startWindowed = false;
static bool wholeFactorsOnly = false;
static void (*onFramePresented)(long, const uint16_t *, int, int, int) = nullptr;

void ConfigureDisplay(bool headless, bool windowed,
                      void (*framePresented)(long, const uint16_t *, int, int, int))
{
    headlessRun = headless;
    startWindowed = windowed;
    onFramePresented = framePresented;
}

void ConfigureScaling(bool wholeFactors)
{
    wholeFactorsOnly = wholeFactors;
}

bool StartsWindowed(void)
{
    return startWindowed;
}

// Mesa names its CPU rasterisers in the GL renderer string.
static bool IsSoftwareGl(const char *name)
{
    return strstr(name, "llvmpipe") || strstr(name, "softpipe") || strstr(name, "SWR") ||
           strstr(name, "Software Rasterizer");
}

// A renderer only when it draws on a GPU. SDL picks OpenGL wherever a GL library loads, and
// without a GPU Mesa runs that on the CPU: each present then converts the frame, uploads it,
// rasterises a quad and reads it back for the X server, several times the cost of writing the
// window's pixels directly. So the renderer is kept when SDL reports it accelerated and, for
// OpenGL (or OpenGL ES), when glGetString(GL_RENDERER) names no software rasteriser; otherwise
// it goes and the frames are drawn on the CPU into the window surface. SDL's dummy and
// offscreen drivers have no GPU at all and are not asked.
static SDL_Renderer *OpenRenderer(SDL_Window *window)
{
    // No SDL_RENDERER_PRESENTVSYNC: the frame clock sets the pace, never the display.
    SDL_Renderer *made = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (made == nullptr)
        return nullptr;
    SDL_RendererInfo info;
    bool onGpu = SDL_GetRendererInfo(made, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
    if (onGpu && strncmp(info.name, "opengl", 6) == 0) {
        const unsigned GL_RENDERER_NAME = 0x1F01;
        typedef const unsigned char *(*GetString)(unsigned);
        GetString getString = (GetString)SDL_GL_GetProcAddress("glGetString");
        const char *name = getString ? (const char *)getString(GL_RENDERER_NAME) : nullptr;
        onGpu = name != nullptr && !IsSoftwareGl(name);
    }
    if (!onGpu) {
        SDL_DestroyRenderer(made);
        return nullptr;
    }
    return made;
}

bool OpenPresenter(SDL_Window *window, int width, int height)
{
    if (presentWindow != nullptr || window == nullptr || width <= 0 || height <= 0)
        return false;
    // Headless, nothing is shown: the presented surfaces are the whole of the picture.
    if (!headlessRun && !IsInvisibleVideo()) {
        renderer = OpenRenderer(window);
        if (renderer != nullptr) {
            frameTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565,
                                             SDL_TEXTUREACCESS_STREAMING, width, height);
            if (frameTexture == nullptr) {
                SDL_DestroyRenderer(renderer);
                renderer = nullptr;
            }
        }
    }
    // Without a renderer the window surface must be the X server's own image, not SDL's
    // stand-in built on a GL texture.
    if (renderer == nullptr)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    presentWindow = window;
    frameWidth = width;
    frameHeight = height;
    shownPixels = nullptr;
    framesPresented = 0;
    return true;
}

void ClosePresenter(void)
{
    if (enlargedTexture != nullptr)
        SDL_DestroyTexture(enlargedTexture);
    if (frameTexture != nullptr)
        SDL_DestroyTexture(frameTexture);
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(convertedFrame);
    std::vector<uint16_t>().swap(sentFrame);
    sentValid = false;
    enlargedTexture = nullptr;
    enlargedFactor = 0;
    frameTexture = nullptr;
    renderer = nullptr;
    convertedFrame = nullptr;
    shownPixels = nullptr;
    presentWindow = nullptr;
}

bool IsPresenterOpen(void)
{
    return presentWindow != nullptr;
}

// Where the frame goes on an output of the given size, and the whole factor it is enlarged by
// on the way. Sharp: the largest rectangle of the frame's shape, centred, reached from the
// smallest whole enlargement that covers it. Whole factors only: the largest whole enlargement
// that fits, centred (an output smaller than the frame still gets the sharp fit).
static SDL_Rect PlaceFrame(int outWidth, int outHeight, int *factor)
{
    long width = frameWidth;
    long height = frameHeight;
    SDL_Rect fit = {0, 0, outWidth, outHeight};
    long whole = outWidth / width < outHeight / height ? outWidth / width : outHeight / height;
    if (wholeFactorsOnly && whole >= 1) {
        fit.w = (int)(width * whole);
        fit.h = (int)(height * whole);
        *factor = (int)whole;
    } else {
        if ((long)outWidth * height > (long)outHeight * width)
            fit.w = (int)(outHeight * width / height);
        else
            fit.h = (int)(outWidth * height / width);
        long across = (fit.w + width - 1) / width;
        long down = (fit.h + height - 1) / height;
        *factor = (int)(across > down ? across : down);
        if (*factor < 1)
            *factor = 1;
    }
    fit.x = (outWidth - fit.w) / 2;
    fit.y = (outHeight - fit.h) / 2;
    return fit;
}

// Nearest-neighbour into a texture factor times the frame's size; false when that cannot be done.
static bool EnlargeFrame(int factor)
{
    if (!SDL_RenderTargetSupported(renderer))
        return false;
    if (enlargedFactor != factor) {
        if (enlargedTexture != nullptr)
            SDL_DestroyTexture(enlargedTexture);
        enlargedTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                            SDL_TEXTUREACCESS_TARGET, frameWidth * factor,
                                            frameHeight * factor);
        enlargedFactor = enlargedTexture ? factor : 0;
        if (enlargedTexture == nullptr)
            return false;
        SDL_SetTextureScaleMode(enlargedTexture, SDL_ScaleModeLinear);
    }
    SDL_SetTextureScaleMode(frameTexture, SDL_ScaleModeNearest);
    if (SDL_SetRenderTarget(renderer, enlargedTexture) != 0)
        return false;
    SDL_RenderCopy(renderer, frameTexture, nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    return true;
}

// On the GPU: the enlargement and the smoothing are two texture draws.
static bool DrawWithRenderer(const SDL_Surface *frame)
{
    if (SDL_UpdateTexture(frameTexture, nullptr, frame->pixels, frame->pitch) != 0)
        return false;
    int outWidth = 0;
    int outHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outWidth, &outHeight);
    int factor = 1;
    SDL_Rect fit = PlaceFrame(outWidth, outHeight, &factor);
    // Bars only where the frame does not reach.
    if (fit.w != outWidth || fit.h != outHeight) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    if (fit.w == frameWidth * factor && fit.h == frameHeight * factor) {
        SDL_SetTextureScaleMode(frameTexture, SDL_ScaleModeNearest);
        SDL_RenderCopy(renderer, frameTexture, nullptr, &fit);
    } else if (factor >= 2 && EnlargeFrame(factor)) {
        SDL_RenderCopy(renderer, enlargedTexture, nullptr, &fit);
    } else {
        SDL_SetTextureScaleMode(frameTexture, SDL_ScaleModeLinear);
        SDL_RenderCopy(renderer, frameTexture, nullptr, &fit);
    }
    SDL_RenderPresent(renderer);
    return true;
}

// Separate runs of changed rows sent as separate rectangles; past that, the last one grows.
#define MOST_RECTS 64

// The frame at its own size into 8.8.8 pixels at out: in play a frame differs from the one
// before in a few dozen short runs (the trails' heads, the explosions, the cursor), and
// converting and sending the whole of it each time cost five times a copy of the frame. So the
// rows are compared with the frame last sent, only the pieces that changed are converted, and
// only rectangles around the runs of changed rows go to the window system. A frame with no
// change sends nothing at all.
static bool SendChangedRows(const SDL_Surface *frame, SDL_Surface *out)
{
    bool whole = !sentValid || sentSurface != out || sentPixels != out->pixels ||
                 sentPictureChanges != WindowPictureChanges();
    if (whole) {
        sentFrame.resize((size_t)frameWidth * frameHeight);
        sentSurface = out;
        sentPixels = out->pixels;
        sentPictureChanges = WindowPictureChanges();
    }
    // Whatever happens from here, the copy no longer matches until every changed row is sent.
    sentValid = false;
    if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0)
        return false;
    SDL_Rect rects[MOST_RECTS];
    int count = ConvertChangedRows((const uint16_t *)frame->pixels, frame->pitch, sentFrame.data(),
                                   frameWidth, frameHeight, whole, (uint32_t *)out->pixels,
                                   out->pitch, rects, MOST_RECTS);
    if (SDL_MUSTLOCK(out))
        SDL_UnlockSurface(out);
    if (count > 0 && SDL_UpdateWindowSurfaceRects(presentWindow, rects, count) != 0)
        return false;
    sentValid = true;
    return true;
}

// Enlarged on the CPU, the frame as last sent there, so that only the output rows its changed
// rows reach are drawn and sent again.
static ScaledRows scaledRows;

// On the CPU, straight into the pixels the window system shows.
static bool DrawOnWindowSurface(const SDL_Surface *frame)
{
    SDL_Surface *out = SDL_GetWindowSurface(presentWindow);
    if (out == nullptr)
        return false;
    Uint32 format = out->format->format;
    bool eightBitChannels = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    if (eightBitChannels && out->w == frameWidth && out->h == frameHeight) {
        scaledRows.valid = false;
        return SendChangedRows(frame, out);
    }
    sentValid = false;
    int factor = 1;
    SDL_Rect fit = PlaceFrame(out->w, out->h, &factor);
    if (eightBitChannels)
        return SendScaledRows(&scaledRows, presentWindow, frame, out, fit, factor,
                              WindowPictureChanges());
    scaledRows.valid = false;
    // Some other depth: SDL's own scaled copy, less sharp but right.
    SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
    if (SDL_BlitScaled((SDL_Surface *)frame, nullptr, out, &fit) != 0)
        return false;
    return SDL_UpdateWindowSurface(presentWindow) == 0;
}

bool PresentFrame(SDL_Surface *frame, SDL_Palette *palette, bool counted)
{
    if (presentWindow == nullptr || frame == nullptr || frame->w != frameWidth || frame->h != frameHeight)
        return false;
    SDL_Surface *shown = frame;
    if (frame->format->BytesPerPixel != 2) {
        if (palette != nullptr && frame->format->palette != nullptr)
            SDL_SetSurfacePalette(frame, palette);
        if (convertedFrame == nullptr)
            convertedFrame = SDL_CreateRGBSurfaceWithFormat(0, frameWidth, frameHeight, 16,
                                                            SDL_PIXELFORMAT_RGB565);
        if (convertedFrame == nullptr || SDL_BlitSurface(frame, nullptr, convertedFrame, nullptr) != 0)
            return false;
        shown = convertedFrame;
    }
    if (!headlessRun) {
        bool drawn = renderer != nullptr ? DrawWithRenderer(shown) : DrawOnWindowSurface(shown);
        if (!drawn)
            return false;
    }
    shownPixels = (const uint16_t *)shown->pixels;
    shownPitch = shown->pitch;
    if (counted) {
        framesPresented++;
        if (onFramePresented)
            onFramePresented(framesPresented, shownPixels, frameWidth, frameHeight, shownPitch);
    }
    return true;
}

long PresentCount(void)
{
    return framesPresented;
}

const uint16_t *ShownFrame(int *width, int *height, int *pitch)
{
    if (shownPixels == nullptr)
        return nullptr;
    *width = frameWidth;
    *height = frameHeight;
    *pitch = shownPitch;
    return shownPixels;
}
