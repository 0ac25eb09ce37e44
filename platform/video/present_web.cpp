// present_web.cpp -- frames on the web page: drawn on the page's own canvas, enlarged as on the
// desktop, sending only the rows that changed, through the 2D context or WebGL as the page asks
#include "platform/video/present.h"

#include <emscripten.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/video/scaled_rows.h"
#include "platform/video/video.h"

// SDL's canvas would take each frame whole through a loop in JavaScript, converting every pixel
// on the page's one thread. The page's screen (web/screen.js, Module.zafScreen) is drawn here
// instead, one of two ways. Where WebGL runs on a software rasteriser, as in a browser without a
// GPU, its picture is read back on the page's thread every frame, which costs more than the
// game: there the desktop's own CPU enlargement (ScaleChangedRows) draws the output rows that
// read a changed frame row, and only those go to the canvas. Where WebGL runs on a GPU, the band
// of changed frame rows goes up as it is, 5.6.5, and a shader enlarges it.
namespace {

SDL_Window *shownOn = nullptr;
int frameWidth = 0;
int frameHeight = 0;
// 8-bit frames seen through their palette; 5.6.5 frames are shown from their own pixels.
SDL_Surface *convertedFrame = nullptr;
long framesPresented = 0;

// What the page said its screen is, each present: [0] 1 for the CPU's enlargement, 2 for
// WebGL's (0: no screen); [1], [2] its size in pixels; [3] 1 for whole factors only; [4] a
// count that goes up whenever the canvas lost what it showed.
int32_t screenSaid[5] = {0, 0, 0, 0, 0};
int32_t drawnFor[5] = {-1, -1, -1, -1, -1};
// The CPU's way: the frame as last drawn, kept after the run for the page to have it drawn
// again at another size, and the enlarged picture, fit.w x fit.h.
ScaledRows scaledRows;
int drawnWidth = 0;
int drawnHeight = 0;
std::vector<uint32_t> enlarged;
// WebGL's way: the frame as last sent.
std::vector<uint16_t> sentFrame;

// Separate runs of changed output rows put on the canvas one by one; past that, the last grows.
const int MOST_RUNS = 64;

void TellSinks(const ShownPicture &picture)
{
    for (FrameSink *sink : VideoConfig().frameSinks)
        sink->PictureShown(picture);
}

} // namespace

// The page's side: what its screen is, and the rows put on it.
EM_JS(void, AskPageScreen, (int32_t *said), {
    const screen = Module.zafScreen;
    const values = screen ? [screen.kind === 'webgl' ? 2 : 1, screen.width, screen.height,
                             screen.integer ? 1 : 0, screen.generation] : [0, 0, 0, 0, 0];
    HEAP32.set(values, said >> 2);
});
EM_JS(void, PutEnlargedRows, (const uint32_t *rows, int width, int height, int x, int y,
                              int clear), {
    Module.zafScreen.putRows(new Uint8ClampedArray(HEAPU8.buffer, rows, width * height * 4), width,
                             height, x, y, clear);
});
EM_JS(void, PutFrameRows, (const uint16_t *rows, int width, int first, int end), {
    Module.zafScreen.putFrameRows(HEAPU16.subarray(rows >> 1, (rows >> 1) + width * (end - first)),
                                  width, first, end);
});

namespace {

void AskScreen()
{
    AskPageScreen(screenSaid);
}

// Whole-pixel bytes for the canvas: 0x00RRGGBB words become red, green, blue, opaque in memory.
void ToCanvasBytes(uint32_t *pixels, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        uint32_t p = pixels[i];
        pixels[i] = 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
    }
}

void DrawOnCpu(const uint16_t *pixels, int pitch, int width, int height, bool whole)
{
    FramePlace fit = PlaceSharpFrame(width, height, screenSaid[1], screenSaid[2],
                                     screenSaid[3] != 0);
    drawnWidth = width;
    drawnHeight = height;
    if (whole)
        enlarged.assign((size_t)fit.w * fit.h, 0);
    SDL_Rect runs[MOST_RUNS];
    int count = ScaleChangedRows(&scaledRows, pixels, pitch, width, height, fit.factor, whole,
                                 enlarged.data(), (long)fit.w * 4, fit.w, fit.h, runs, MOST_RUNS);
    for (int i = 0; i < count; i++) {
        uint32_t *first = enlarged.data() + (size_t)runs[i].y * fit.w;
        ToCanvasBytes(first, (size_t)runs[i].h * fit.w);
        PutEnlargedRows(first, fit.w, runs[i].h, fit.x, fit.y + runs[i].y, whole && i == 0);
    }
}

void SendToGpu(const SDL_Surface *frame, bool whole)
{
    if (whole)
        sentFrame.assign((size_t)frameWidth * frameHeight, 0);
    int first = frameHeight;
    int end = 0;
    size_t rowBytes = (size_t)frameWidth * 2;
    for (int y = 0; y < frameHeight; y++) {
        const void *row = (const uint8_t *)frame->pixels + (size_t)y * frame->pitch;
        uint16_t *kept = &sentFrame[(size_t)y * frameWidth];
        if (!whole && std::memcmp(kept, row, rowBytes) == 0)
            continue;
        std::memcpy(kept, row, rowBytes);
        if (first > y)
            first = y;
        end = y + 1;
    }
    if (first < end)
        PutFrameRows(sentFrame.data() + (size_t)first * frameWidth, frameWidth, first, end);
}

void Draw(const SDL_Surface *frame)
{
    AskScreen();
    if (screenSaid[0] == 0 || screenSaid[1] <= 0 || screenSaid[2] <= 0)
        return;
    bool whole = std::memcmp(screenSaid, drawnFor, sizeof screenSaid) != 0;
    std::memcpy(drawnFor, screenSaid, sizeof screenSaid);
    if (screenSaid[0] == 2)
        SendToGpu(frame, whole);
    else
        DrawOnCpu((const uint16_t *)frame->pixels, frame->pitch, frameWidth, frameHeight, whole);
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
    drawnFor[0] = -1;
    scaledRows = ScaledRows();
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
    std::vector<uint16_t>().swap(sentFrame);
    TellSinks(ShownPicture());
}

// The page's screen changed its size or its enlargement: the last frame drawn the CPU's way is
// drawn again, whole, also once the run is over. (WebGL's keeps its frame in its texture.)
extern "C" EMSCRIPTEN_KEEPALIVE void zaf_redraw(void)
{
    if (scaledRows.sent.empty() || drawnWidth <= 0)
        return;
    AskScreen();
    if (screenSaid[0] != 1 || screenSaid[1] <= 0 || screenSaid[2] <= 0)
        return;
    std::memcpy(drawnFor, screenSaid, sizeof screenSaid);
    std::vector<uint16_t> last = scaledRows.sent;
    DrawOnCpu(last.data(), drawnWidth * 2, drawnWidth, drawnHeight, true);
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
    if (!VideoConfig().headless)
        Draw(shown);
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
