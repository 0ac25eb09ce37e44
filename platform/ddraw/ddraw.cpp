// ddraw.cpp -- the DirectDraw object: cooperative level, display mode, making surfaces and palettes
#include <SDL.h>

#include <new>

#include "platform/ddraw/objects.h"
#include "platform/video/present.h"
#include "platform/video/video.h"
#include "platform/window/window.h"
#include "platform/ddraw/service.h"

// Our own value; nothing outside this program compares it.
const GUID IID_IDirectDraw7 = {0x5a41f007, 0x7d1e, 0x4c2b,
                               {0x9e, 0x31, 0x6a, 0x0d, 0x2f, 0x44, 0x81, 0x07}};

// Any one of the two bits is taken as a request for full screen, but SetCooperativeLevel then
// refuses the request unless both are set.
static const DWORD FULL_SCREEN_FLAGS = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE;

// A flipping primary must carry all three of these caps; CreatePrimary compares the whole mask, so
// a missing bit gives DDERR_INVALIDCAPS.
static const DWORD PRIMARY_CHAIN_CAPS = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
// The only caps an offscreen surface may ask for; DDSCAPS_OFFSCREENPLAIN is added in any case when
// the surface is made.
static const DWORD OFFSCREEN_CAPS = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;

namespace {

// The platform's own DirectDraw object, on SDL's video.
class SdlDirectDrawMaker : public DirectDrawMaker {
public:
    // The out pointer is cleared before any other check, so on every failure after the first the
    // caller holds null.
    HRESULT MakeDirectDraw(GUID *device, LPVOID *directDraw, REFIID iid, IUnknown *outer) override
    {
        if (directDraw == nullptr)
            return DDERR_INVALIDPARAMS;
        *directDraw = nullptr;
        // Only the default device exists, and it shows nothing until SDL's video is up.
        if (device != nullptr || outer != nullptr || !(iid == IID_IDirectDraw7))
            return DDERR_INVALIDPARAMS;
        // The object only works on top of SDL's video, so the video subsystem must be initialised
        // before DirectDrawCreateEx is called.
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return DDERR_GENERIC;
        DirectDrawObject *made = new (std::nothrow) DirectDrawObject;
        if (made == nullptr)
            return DDERR_OUTOFMEMORY;
        *directDraw = static_cast<IDirectDraw7 *>(made);
        return DD_OK;
    }
};

// The default maker, which UseDirectDrawMaker puts back when it is given null.
SdlDirectDrawMaker sdlDirectDrawMaker;
DirectDrawMaker *directDrawMaker = &sdlDirectDrawMaker;

} // namespace

void UseDirectDrawMaker(DirectDrawMaker *maker)
{
    directDrawMaker = maker != nullptr ? maker : &sdlDirectDrawMaker;
}

// The whole call, with its arguments and result, goes to whichever maker is in place.
HRESULT DirectDrawCreateEx(GUID *device, LPVOID *directDraw, REFIID iid, IUnknown *outer)
{
    return directDrawMaker->MakeDirectDraw(device, directDraw, iid, outer);
}

// coversDesktop is set only by a successful SetDisplayMode, so an object that never set a mode
// leaves the display as it is.
DirectDrawObject::~DirectDrawObject()
{
    // Like the end of an exclusive mode: the desktop gets its window back.
    if (coversDesktop && SdlWindowOf(window) != nullptr)
        EndFullScreen();
}

HRESULT DirectDrawObject::SetCooperativeLevel(HWND target, DWORD flags)
{
    bool fullScreen = (flags & FULL_SCREEN_FLAGS) != 0;
    bool normal = (flags & DDSCL_NORMAL) != 0;
    // Rejects both having neither kind of level and having both: DDSCL_NORMAL together with
    // DDSCL_FULLSCREEN is refused here, while DDSCL_FULLSCREEN alone passes this check but fails
    // the next one.
    if (fullScreen == normal)
        return DDERR_INVALIDPARAMS;
    if (fullScreen &&
        ((flags & FULL_SCREEN_FLAGS) != FULL_SCREEN_FLAGS || SdlWindowOf(target) == nullptr))
        return DDERR_INVALIDPARAMS;
    // level stays 0 until this succeeds, and CreatePrimary reads 0 as no cooperative level set.
    window = target;
    level = flags;
    return DD_OK;
}

// The desktop keeps its own mode: the window covers it and the frame is scaled to fit.
HRESULT DirectDrawObject::SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD, DWORD flags)
{
    // Needs an exclusive level that was set earlier, so SetCooperativeLevel must come first.
    if (!(level & DDSCL_EXCLUSIVE))
        return DDERR_NOEXCLUSIVEMODE;
    if (flags != 0)
        return DDERR_INVALIDPARAMS;
    if ((bpp != 8 && bpp != 16) || width == 0 || height == 0 || width > MAX_SURFACE_SIDE ||
        height > MAX_SURFACE_SIDE)
        return DDERR_INVALIDMODE;
    SDL_Window *sdl = SdlWindowOf(window);
    if (sdl == nullptr)
        return DDERR_GENERIC;
    // The player may ask for the game in its own window (--window): video decides.
    if (!TakeDisplay())
        return DDERR_GENERIC;
    // Read by the destructor to give the desktop back; it stays false when the game plays in a
    // window.
    coversDesktop = !PlaysInWindow();
    // CreatePrimary takes its size from these fields, and every surface takes its bit depth from
    // modeBits.
    modeWidth = (int)width;
    modeHeight = (int)height;
    modeBits = (int)bpp;
    return DD_OK;
}

static HRESULT CreatePrimary(DirectDrawObject *owner, const DDSURFACEDESC2 *desc,
                             SurfaceObject **made)
{
    DWORD caps = desc->ddsCaps.dwCaps;
    bool chain = (caps & DDSCAPS_FLIP) != 0;
    if (owner->level == 0)
        return DDERR_NOCOOPERATIVELEVELSET;
    // A primary's size always comes from the mode or the window, never from the description.
    if (desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT))
        return DDERR_INVALIDPARAMS;
    if (chain) {
        if ((caps & PRIMARY_CHAIN_CAPS) != PRIMARY_CHAIN_CAPS ||
            !(desc->dwFlags & DDSD_BACKBUFFERCOUNT))
            return DDERR_INVALIDCAPS;
        if (!(owner->level & DDSCL_EXCLUSIVE))
            return DDERR_NOEXCLUSIVEMODE;
        // The game draws into one back buffer; longer chains are not needed.
        if (desc->dwBackBufferCount != 1)
            return DDERR_UNSUPPORTED;
    } else if (caps != DDSCAPS_PRIMARYSURFACE) {
        return DDERR_INVALIDCAPS;
    }
    SDL_Window *sdl = SdlWindowOf(owner->window);
    if (sdl == nullptr)
        return DDERR_GENERIC;
    // Only one primary may exist at a time: the presenter stays open while one is alive.
    if (IsPresenterOpen())
        return DDERR_PRIMARYSURFACEALREADYEXISTS;

    int width = owner->modeWidth;
    int height = owner->modeHeight;
    // Windowed either at a normal level, or at an exclusive one where no mode was set (modeWidth
    // still 0); in both cases the SDL window gives the size.
    bool windowed = !(owner->level & DDSCL_EXCLUSIVE) || width == 0;
    if (windowed)
        SDL_GetWindowSize(sdl, &width, &height);
    SurfaceObject *primary = NewSurface(width, height, owner->modeBits, caps);
    if (primary == nullptr)
        return DDERR_OUTOFMEMORY;
    primary->primary = true;
    // Only a non-exclusive primary is tied to the window, which makes Blt address it in screen
    // coordinates.
    if (!(owner->level & DDSCL_EXCLUSIVE))
        primary->window = owner->window;
    if (chain) {
        // The back buffer matches the primary in size and bits, so that a whole-frame Blt between
        // the two is valid.
        primary->backBuffer = NewSurface(width, height, owner->modeBits, DDSCAPS_BACKBUFFER);
        if (primary->backBuffer == nullptr) {
            primary->Release();
            return DDERR_OUTOFMEMORY;
        }
    }
    if (!OpenPresenter(sdl, width, height)) {
        // Not a primary any more, so that its release leaves the presenter alone.
        primary->primary = false;
        primary->Release();
        return DDERR_GENERIC;
    }
    *made = primary;
    return DD_OK;
}

static HRESULT CreateOffscreen(DirectDrawObject *owner, const DDSURFACEDESC2 *desc,
                               SurfaceObject **made)
{
    // When DDSD_CAPS is absent, the surface is treated as a plain offscreen one.
    DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : DDSCAPS_OFFSCREENPLAIN;
    if ((caps & ~OFFSCREEN_CAPS) != 0)
        return DDERR_INVALIDCAPS;
    // Both sides must be given, each from 1 to MAX_SURFACE_SIDE.
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) ||
        desc->dwWidth == 0 || desc->dwHeight == 0 || desc->dwWidth > MAX_SURFACE_SIDE ||
        desc->dwHeight > MAX_SURFACE_SIDE)
        return DDERR_INVALIDPARAMS;
    *made = NewSurface((int)desc->dwWidth, (int)desc->dwHeight, owner->modeBits,
                       caps | DDSCAPS_OFFSCREENPLAIN);
    return *made ? DD_OK : DDERR_OUTOFMEMORY;
}

HRESULT DirectDrawObject::CreateSurface(DDSURFACEDESC2 *desc, IDirectDrawSurface7 **surface,
                                        IUnknown *outer)
{
    if (surface == nullptr)
        return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (desc == nullptr || outer != nullptr)
        return DDERR_INVALIDPARAMS;
    // Every surface takes the display's pixel format.
    if (desc->dwFlags & DDSD_PIXELFORMAT)
        return DDERR_INVALIDPIXELFORMAT;
    SurfaceObject *made = nullptr;
    // Anything not asking for DDSCAPS_PRIMARYSURFACE through DDSD_CAPS is made as an offscreen
    // surface.
    bool primary = (desc->dwFlags & DDSD_CAPS) && (desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE);
    HRESULT result =
        primary ? CreatePrimary(this, desc, &made) : CreateOffscreen(this, desc, &made);
    // The out pointer is set only on success and otherwise stays null.
    if (SUCCEEDED(result))
        *surface = made;
    return result;
}

PaletteObject::~PaletteObject()
{
    SDL_FreePalette(colors);
}

HRESULT DirectDrawObject::CreatePalette(DWORD flags, PALETTEENTRY *entries,
                                        IDirectDrawPalette **palette, IUnknown *outer)
{
    if (palette == nullptr)
        return DDERR_INVALIDPARAMS;
    *palette = nullptr;
    // entries must hold 256 colours, because all 256 are read below.
    if (!(flags & DDPCAPS_8BIT) || entries == nullptr || outer != nullptr)
        return DDERR_INVALIDPARAMS;
    PaletteObject *made = new (std::nothrow) PaletteObject;
    if (made == nullptr)
        return DDERR_OUTOFMEMORY;
    made->colors = SDL_AllocPalette(256);
    // Releasing the half-made palette frees it with its colours still null.
    if (made->colors == nullptr) {
        made->Release();
        return DDERR_OUTOFMEMORY;
    }
    SDL_Color colors[256] = {};
    // Every entry is made fully opaque, whatever its flags.
    for (int i = 0; i < 256; i++)
        colors[i] = SDL_Color{entries[i].peRed, entries[i].peGreen, entries[i].peBlue, 255};
    SDL_SetPaletteColors(made->colors, colors, 0, 256);
    *palette = made;
    return DD_OK;
}

HRESULT DirectDrawObject::CreateClipper(DWORD flags, IDirectDrawClipper **clipper, IUnknown *outer)
{
    if (clipper == nullptr)
        return DDERR_INVALIDPARAMS;
    *clipper = nullptr;
    // No clipper flags exist, and aggregation is not supported.
    if (flags != 0 || outer != nullptr)
        return DDERR_INVALIDPARAMS;
    ClipperObject *made = new (std::nothrow) ClipperObject;
    if (made == nullptr)
        return DDERR_OUTOFMEMORY;
    *clipper = made;
    return DD_OK;
}
