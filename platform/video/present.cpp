// present.cpp -- shows frames on the window, sharp at any desktop size, on the GPU when there is
// one, with the notice told to the player over them
#include "platform/video/present.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/video/changed_rows.h"
#include "platform/video/notice.h"
#include "platform/video/scaled_rows.h"
#include "platform/video/video.h"

// Everything the presenter holds between frames.
struct Presenter {
    // The window frames are shown on; null while no presenter is open.
    SDL_Window *window = nullptr;
    int frameWidth = 0;
    int frameHeight = 0;
    // Only where OpenGL runs on a real GPU (see OpenRenderer); otherwise frames are written into
    // the window's own surface.
    SDL_Renderer *renderer = nullptr;
    // The frame as uploaded, 5.6.5.
    SDL_Texture *frameTexture = nullptr;
    // The frame enlarged by a whole factor, sharp, before the smooth step to the final size.
    SDL_Texture *enlargedTexture = nullptr;
    int enlargedFactor = 0;
    // 8-bit frames seen through their palette; 5.6.5 frames are shown from their own pixels.
    SDL_Surface *convertedFrame = nullptr;
    // The program's frames so far, as numbered for the host.
    long framesPresented = 0;
    // At the frame's own size on the CPU, the frame as last sent to the window surface, so that
    // only the rows that changed since are converted and sent again (DrawChangedRows). It holds
    // only while the surface is the one it went to and the window has kept its picture;
    // sentValid is false otherwise, and the next frame goes whole.
    std::vector<uint16_t> sentFrame;
    bool sentValid = false;
    const SDL_Surface *sentSurface = nullptr;
    const void *sentPixels = nullptr;
    unsigned long sentPictureChanges = 0;
    // Enlarged on the CPU, the same for the enlarged picture: only the output rows that the
    // changed rows reach are drawn and sent again (DrawScaledRows).
    ScaledRows scaledRows;
    // On the CPU, where the notice was drawn over the window surface at the last present and
    // the surface's pixels it covered, its rows end to end: put back before the next frame is
    // drawn, the surface holds the frame as sent again. They hold for the one surface they were
    // taken from.
    SDL_Rect noticeAt = {0, 0, 0, 0};
    std::vector<uint8_t> underNotice;
    const SDL_Surface *noticeSurface = nullptr;
    const void *noticePixels = nullptr;
    int noticePitch = 0;
    // On the GPU, the notice's picture as a texture, and the picture it was made from.
    SDL_Texture *noticeTexture = nullptr;
    unsigned long noticeTextureSerial = 0;
};

static Presenter presenter;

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

static void TellSinks(const ShownPicture &picture)
{
    for (FrameSink *sink : VideoConfig().frameSinks)
        sink->PictureShown(picture);
}

bool OpenPresenter(SDL_Window *window, int width, int height)
{
    if (presenter.window != nullptr || window == nullptr || width <= 0 || height <= 0)
        return false;
    // Headless, nothing is shown: the presented surfaces are the whole of the picture.
    if (!VideoConfig().headless && !IsInvisibleVideo()) {
        presenter.renderer = OpenRenderer(window);
        if (presenter.renderer != nullptr) {
            presenter.frameTexture = SDL_CreateTexture(presenter.renderer,
                                                       SDL_PIXELFORMAT_RGB565,
                                                       SDL_TEXTUREACCESS_STREAMING, width, height);
            if (presenter.frameTexture == nullptr) {
                SDL_DestroyRenderer(presenter.renderer);
                presenter.renderer = nullptr;
            }
        }
    }
    // Without a renderer the window surface must be the X server's own image, not SDL's
    // stand-in built on a GL texture. Wayland has no image of its own: there the stand-in is
    // the only window surface there is.
    const char *driver = SDL_GetCurrentVideoDriver();
    if (presenter.renderer == nullptr && !(driver && strcmp(driver, "wayland") == 0))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    presenter.window = window;
    presenter.frameWidth = width;
    presenter.frameHeight = height;
    presenter.framesPresented = 0;
    ForgetNotices();
    TellSinks(ShownPicture());
    return true;
}

void ClosePresenter(void)
{
    if (presenter.noticeTexture != nullptr)
        SDL_DestroyTexture(presenter.noticeTexture);
    if (presenter.enlargedTexture != nullptr)
        SDL_DestroyTexture(presenter.enlargedTexture);
    if (presenter.frameTexture != nullptr)
        SDL_DestroyTexture(presenter.frameTexture);
    if (presenter.renderer != nullptr)
        SDL_DestroyRenderer(presenter.renderer);
    SDL_FreeSurface(presenter.convertedFrame);
    // A new one, so that the copy of the frame last sent gives its memory back too.
    presenter = Presenter();
    ForgetNotices();
    TellSinks(ShownPicture());
}

bool IsPresenterOpen(void)
{
    return presenter.window != nullptr;
}

// Where the frame goes on an output of the given size (see PlaceSharpFrame), and the whole factor
// it is enlarged by on the way.
static SDL_Rect PlaceFrame(int outWidth, int outHeight, int *factor)
{
    FramePlace place = PlaceSharpFrame(presenter.frameWidth, presenter.frameHeight, outWidth,
                                       outHeight, VideoConfig().integerScaling);
    *factor = place.factor;
    return SDL_Rect{place.x, place.y, place.w, place.h};
}

// Nearest-neighbour into a texture factor times the frame's size; false when that cannot be done.
static bool EnlargeFrame(int factor)
{
    if (!SDL_RenderTargetSupported(presenter.renderer))
        return false;
    if (presenter.enlargedFactor != factor) {
        if (presenter.enlargedTexture != nullptr)
            SDL_DestroyTexture(presenter.enlargedTexture);
        presenter.enlargedTexture = SDL_CreateTexture(
            presenter.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
            presenter.frameWidth * factor, presenter.frameHeight * factor);
        presenter.enlargedFactor = presenter.enlargedTexture ? factor : 0;
        if (presenter.enlargedTexture == nullptr)
            return false;
        SDL_SetTextureScaleMode(presenter.enlargedTexture, SDL_ScaleModeLinear);
    }
    SDL_SetTextureScaleMode(presenter.frameTexture, SDL_ScaleModeNearest);
    if (SDL_SetRenderTarget(presenter.renderer, presenter.enlargedTexture) != 0)
        return false;
    SDL_RenderCopy(presenter.renderer, presenter.frameTexture, nullptr, nullptr);
    SDL_SetRenderTarget(presenter.renderer, nullptr);
    return true;
}

// On the GPU: the enlargement and the smoothing are two texture draws.
static bool DrawWithRenderer(const SDL_Surface *frame)
{
    if (SDL_UpdateTexture(presenter.frameTexture, nullptr, frame->pixels, frame->pitch) != 0)
        return false;
    int outWidth = 0;
    int outHeight = 0;
    SDL_GetRendererOutputSize(presenter.renderer, &outWidth, &outHeight);
    int factor = 1;
    SDL_Rect fit = PlaceFrame(outWidth, outHeight, &factor);
    // Bars only where the frame does not reach.
    if (fit.w != outWidth || fit.h != outHeight) {
        SDL_SetRenderDrawColor(presenter.renderer, 0, 0, 0, 255);
        SDL_RenderClear(presenter.renderer);
    }
    if (fit.w == presenter.frameWidth * factor && fit.h == presenter.frameHeight * factor) {
        SDL_SetTextureScaleMode(presenter.frameTexture, SDL_ScaleModeNearest);
        SDL_RenderCopy(presenter.renderer, presenter.frameTexture, nullptr, &fit);
    } else if (factor >= 2 && EnlargeFrame(factor)) {
        SDL_RenderCopy(presenter.renderer, presenter.enlargedTexture, nullptr, &fit);
    } else {
        SDL_SetTextureScaleMode(presenter.frameTexture, SDL_ScaleModeLinear);
        SDL_RenderCopy(presenter.renderer, presenter.frameTexture, nullptr, &fit);
    }
    // The whole picture is drawn again each time: the notice only goes over it.
    SDL_Rect at;
    if (SDL_Surface *notice = PlaceNotice(fit, &at)) {
        Presenter &p = presenter;
        if (p.noticeTexture == nullptr || p.noticeTextureSerial != NoticePictureSerial()) {
            if (p.noticeTexture != nullptr)
                SDL_DestroyTexture(p.noticeTexture);
            p.noticeTexture = SDL_CreateTextureFromSurface(p.renderer, notice);
            p.noticeTextureSerial = NoticePictureSerial();
            if (p.noticeTexture != nullptr)
                SDL_SetTextureBlendMode(p.noticeTexture, SDL_BLENDMODE_BLEND);
        }
        if (p.noticeTexture != nullptr)
            SDL_RenderCopy(p.renderer, p.noticeTexture, nullptr, &at);
    }
    SDL_RenderPresent(presenter.renderer);
    return true;
}

// The frame at its own size into 8.8.8 pixels at out: in play a frame differs from the one
// before in a few dozen short runs (the trails' heads, the explosions, the cursor), and
// converting and sending the whole of it each time cost five times a copy of the frame. So the
// rows are compared with the frame last sent, only the pieces that changed are converted, and
// rects gets only rectangles around the runs of changed rows, at most most of them; returns
// how many (none for a frame with no change), or -1 when the surface cannot be locked. The copy
// then counts as sent: a caller whose send fails clears sentValid.
static int DrawChangedRows(const SDL_Surface *frame, SDL_Surface *out, SDL_Rect *rects, int most)
{
    Presenter &p = presenter;
    bool whole = !p.sentValid || p.sentSurface != out || p.sentPixels != out->pixels ||
                 p.sentPictureChanges != WindowPictureChanges();
    if (whole) {
        p.sentFrame.resize((size_t)p.frameWidth * p.frameHeight);
        p.sentSurface = out;
        p.sentPixels = out->pixels;
        p.sentPictureChanges = WindowPictureChanges();
    }
    // Whatever happens from here, the copy no longer matches until every changed row is drawn.
    p.sentValid = false;
    if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0)
        return -1;
    int count = ConvertChangedRows((const uint16_t *)frame->pixels, frame->pitch,
                                   p.sentFrame.data(), p.frameWidth, p.frameHeight, whole,
                                   (uint32_t *)out->pixels, out->pitch, rects, most);
    if (SDL_MUSTLOCK(out))
        SDL_UnlockSurface(out);
    p.sentValid = true;
    return count;
}

// Copies the rows of an area of out into or out of the presenter's keeping (underNotice).
static bool MoveUnderNotice(SDL_Surface *out, const SDL_Rect &area, bool keep)
{
    Presenter &p = presenter;
    if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0)
        return false;
    size_t row = (size_t)area.w * out->format->BytesPerPixel;
    if (keep)
        p.underNotice.resize(row * area.h);
    for (int y = 0; y < area.h; y++) {
        uint8_t *at = (uint8_t *)out->pixels + (long)(area.y + y) * out->pitch +
                      (long)area.x * out->format->BytesPerPixel;
        uint8_t *kept = p.underNotice.data() + row * y;
        if (keep)
            memcpy(kept, at, row);
        else
            memcpy(at, kept, row);
    }
    if (SDL_MUSTLOCK(out))
        SDL_UnlockSurface(out);
    return true;
}

// Puts back what the notice covered at the last present, so that out holds the frame as sent
// again before what changed is drawn; the area put back, which the window must be sent, or an
// empty one. Another surface than the one drawn on (a resize) is drawn whole anyway.
static SDL_Rect PutBackUnderNotice(SDL_Surface *out)
{
    Presenter &p = presenter;
    SDL_Rect was = p.noticeAt;
    p.noticeAt = SDL_Rect{0, 0, 0, 0};
    bool same = p.noticeSurface == out && p.noticePixels == out->pixels &&
                p.noticePitch == out->pitch && was.x + was.w <= out->w && was.y + was.h <= out->h;
    if (was.w <= 0 || !same || !MoveUnderNotice(out, was, false))
        return SDL_Rect{0, 0, 0, 0};
    return was;
}

// Draws the notice over out, if there is one, where it stands on a picture placed at fit,
// keeping what it covers; the area drawn, or an empty one.
static SDL_Rect DrawNoticeOver(SDL_Surface *out, const SDL_Rect &fit)
{
    Presenter &p = presenter;
    SDL_Rect at;
    SDL_Surface *notice = PlaceNotice(fit, &at);
    SDL_Rect whole = {0, 0, out->w, out->h};
    SDL_Rect area;
    if (notice == nullptr || !SDL_IntersectRect(&at, &whole, &area) ||
        !MoveUnderNotice(out, area, true))
        return SDL_Rect{0, 0, 0, 0};
    SDL_Rect into = at;
    if (SDL_BlitSurface(notice, nullptr, out, &into) != 0)
        return SDL_Rect{0, 0, 0, 0};
    p.noticeAt = area;
    p.noticeSurface = out;
    p.noticePixels = out->pixels;
    p.noticePitch = out->pitch;
    return area;
}

// On the CPU, straight into the pixels the window system shows: the notice's place put back,
// what changed drawn, the notice drawn over it, and all of that sent at once, so that the
// window never shows the frame without the notice in between.
static bool DrawOnWindowSurface(const SDL_Surface *frame)
{
    Presenter &p = presenter;
    SDL_Surface *out = SDL_GetWindowSurface(p.window);
    if (out == nullptr)
        return false;
    Uint32 format = out->format->format;
    bool eightBitChannels = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    bool ownSize = eightBitChannels && out->w == p.frameWidth && out->h == p.frameHeight;
    int factor = 1;
    SDL_Rect fit = ownSize ? SDL_Rect{0, 0, out->w, out->h} : PlaceFrame(out->w, out->h, &factor);
    SDL_Rect putBack = PutBackUnderNotice(out);
    // Separate runs of changed rows go as separate rectangles; past that, the last one grows.
    // Two more: the notice's place as it was and as it is.
    const int MOST_RECTS = 64;
    SDL_Rect rects[MOST_RECTS + 2];
    int count = 0;
    bool whole = false;
    if (ownSize) {
        p.scaledRows.valid = false;
        count = DrawChangedRows(frame, out, rects, MOST_RECTS);
    } else if (eightBitChannels) {
        p.sentValid = false;
        count = DrawScaledRows(&p.scaledRows, p.window, frame, out, fit, factor,
                               WindowPictureChanges(), rects, MOST_RECTS, &whole);
    } else {
        p.sentValid = false;
        p.scaledRows.valid = false;
        // Some other depth: SDL's own scaled copy, less sharp but right.
        SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
        if (SDL_BlitScaled((SDL_Surface *)frame, nullptr, out, &fit) != 0)
            return false;
        whole = true;
    }
    if (count < 0)
        return false;
    for (const SDL_Rect &area : {putBack, DrawNoticeOver(out, fit)})
        if (area.w > 0 && area.h > 0)
            rects[count++] = area;
    bool sent = whole ? SDL_UpdateWindowSurface(p.window) == 0
                      : count == 0 || SDL_UpdateWindowSurfaceRects(p.window, rects, count) == 0;
    if (!sent) {
        p.sentValid = false;
        p.scaledRows.valid = false;
    }
    return sent;
}

bool PresentFrame(SDL_Surface *frame, SDL_Palette *palette, bool counted)
{
    Presenter &p = presenter;
    if (p.window == nullptr || frame == nullptr || frame->w != p.frameWidth ||
        frame->h != p.frameHeight)
        return false;
    SDL_Surface *shown = frame;
    if (frame->format->BytesPerPixel != 2) {
        if (palette != nullptr && frame->format->palette != nullptr)
            SDL_SetSurfacePalette(frame, palette);
        if (p.convertedFrame == nullptr)
            p.convertedFrame = SDL_CreateRGBSurfaceWithFormat(0, p.frameWidth, p.frameHeight, 16,
                                                              SDL_PIXELFORMAT_RGB565);
        if (p.convertedFrame == nullptr ||
            SDL_BlitSurface(frame, nullptr, p.convertedFrame, nullptr) != 0)
            return false;
        shown = p.convertedFrame;
    }
    if (!VideoConfig().headless) {
        bool drawn = p.renderer != nullptr ? DrawWithRenderer(shown) : DrawOnWindowSurface(shown);
        if (!drawn)
            return false;
    }
    ShownPicture picture;
    picture.pixels = (const uint16_t *)shown->pixels;
    picture.width = p.frameWidth;
    picture.height = p.frameHeight;
    picture.pitch = shown->pitch;
    if (counted)
        picture.frame = ++p.framesPresented;
    TellSinks(picture);
    return true;
}
