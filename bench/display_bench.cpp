// display_bench.cpp -- what each step of a frame costs on the display, in the game's order, as a
// multiple of copying one frame
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/ddraw.h"
#include "platform/host.h"
#include "platform/video/present.h"
#include "platform/video/scale.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

namespace {

const int WIDTH = 1024;
const int HEIGHT = 768;
const int FRAME_BYTES = WIDTH * HEIGHT * 2;
// As long as a trail can grow: one step down for each sideways one, down the whole screen.
const int LONGEST_TRAIL = 1536;
const int EXPLOSIONS = 30;
// As many trails as the game keeps at once.
const int TRAILS = 150;
// Trails are stored a band of rows at a time, as the game does, so that the stores land on
// rows still in the cache.
const int TRAIL_BAND_ROWS = 12;
const uint16_t TRAIL_COLOR = 0x8410;
// The overlay's title in cp1251, as the game draws it.
const char TITLE[] =
    "(16-\xE1\xE8\xF2\xEE\xE2\xE0\xFF \xE2\xE5\xF0\xF1\xE8\xFF) \xC8\xC3\xD0\xC0 - ZAF!";

// The bench draws as the game does, through the platform's DirectDraw and GDI: a flip chain
// covering the window, and offscreen pictures keyed on black.
IDirectDraw7 *directDraw = nullptr;
IDirectDrawSurface7 *primarySurface = nullptr;
IDirectDrawSurface7 *backSurface = nullptr;
IDirectDrawSurface7 *background = nullptr;
IDirectDrawSurface7 *explosionSheet = nullptr;
HFONT hudFont = nullptr;
// Each trail's points, from the top of the screen down.
std::vector<std::vector<POINT>> trails;
std::vector<std::pair<RECT, RECT>> explosionBlits;

// Every pixel a colour, except one in about sixteen that is black, the key: the worst case for
// a copy that branches on each pixel.
void Scatter(IDirectDrawSurface7 *surface, int width, int height)
{
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
        return;
    for (int y = 0; y < height; y++) {
        uint16_t *row = (uint16_t *)((char *)desc.lpSurface + y * desc.lPitch);
        for (int x = 0; x < width; x++)
            row[x] = (rand() % 16 == 0) ? 0 : (uint16_t)(1 + rand() % 0xFFFF);
    }
    surface->Unlock(nullptr);
}

// The most the game can draw: every trail slot in use, each as long as a trail grows, running
// down the screen in random sideways steps as the game's do.
void MakeTrails()
{
    trails.assign(TRAILS, std::vector<POINT>(LONGEST_TRAIL));
    for (std::vector<POINT> &trail : trails) {
        int x = rand() % WIDTH;
        for (int i = 0; i < LONGEST_TRAIL; i++) {
            x = std::min(WIDTH - 1, std::max(0, x + rand() % 3 - 1));
            trail[i] = POINT{x, i / 2};
        }
    }
}

// Every trail's points, stored into the locked back surface a band of rows at a time.
void DrawTrails()
{
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    if (FAILED(backSurface->Lock(nullptr, &desc, DDLOCK_SURFACEMEMORYPTR | DDLOCK_WAIT, nullptr)))
        return;
    uint16_t *pixels = (uint16_t *)desc.lpSurface;
    int stride = (int)desc.lPitch / 2;
    std::vector<size_t> next(trails.size(), 0);
    for (int bandEnd = TRAIL_BAND_ROWS; bandEnd < HEIGHT + TRAIL_BAND_ROWS;
         bandEnd += TRAIL_BAND_ROWS)
        for (size_t k = 0; k < trails.size(); k++) {
            const std::vector<POINT> &trail = trails[k];
            size_t i = next[k];
            for (; i < trail.size() && trail[i].y < bandEnd; i++)
                pixels[trail[i].y * stride + trail[i].x] = TRAIL_COLOR;
            next[k] = i;
        }
    backSurface->Unlock(nullptr);
}

// Thirty 32x32 pictures, a few of them reaching past each edge of the screen.
void MakeExplosions()
{
    for (int i = 0; i < EXPLOSIONS; i++) {
        int x = (i % 6 == 0) ? -8 : (i % 6 == 1) ? WIDTH - 8 : rand() % (WIDTH - 32);
        int y = (i % 5 == 0) ? -8 : (i % 5 == 1) ? HEIGHT - 8 : rand() % (HEIGHT - 32);
        int frame = i % 16;
        explosionBlits.push_back(
            {RECT{x, y, x + 32, y + 32}, RECT{frame * 32, 0, frame * 32 + 32, 32}});
    }
}

void BM_Memcpy(benchmark::State &state)
{
    std::vector<char> from(FRAME_BYTES, 1), to(FRAME_BYTES, 0);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), FRAME_BYTES);
        benchmark::ClobberMemory();
    }
}

// Frames drawn so far: the explosions play on and the cursor moves from one frame to the next,
// as in play, so that each present has something new to show.
int frameNumber = 0;

void DrawExplosions(const std::vector<std::pair<RECT, RECT>> &blits)
{
    for (const std::pair<RECT, RECT> &blit : blits) {
        RECT dest = blit.first;
        RECT from = blit.second;
        int shift = (frameNumber % 16) * 32;
        from.left = (from.left + shift) % 512;
        from.right = from.left + 32;
        backSurface->Blt(&dest, explosionSheet, &from, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
    }
}

void DrawOverlay(COLORREF color)
{
    HDC dc = nullptr;
    if (FAILED(backSurface->GetDC(&dc)))
        return;
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, hudFont);
    SetTextColor(dc, color);
    TextOutA(dc, 8, 8, TITLE, 31);
    TextOutA(dc, 974, 755, "Ver 1.0", 7);
    backSurface->ReleaseDC(dc);
}

// The steps of one frame of the heavy game, in the order the game takes them, all on the one
// back surface: what each leaves in the cache (or not) is what the next one finds.
enum Step {
    STEP_CLEAR,
    STEP_BACKGROUND,
    STEP_TRAILS,
    STEP_EXPLOSIONS,
    STEP_CURSOR,
    STEP_OVERLAY,
    STEP_PRESENT,
    STEP_COUNT
};
const char *const STEP_NAMES[STEP_COUNT] = {"clear",  "keyed background", "trails", "explosions",
                                            "cursor", "overlay text",     "present"};
void TakeStep(int step)
{
    int moved = frameNumber % 64;
    RECT cursorTo = {500 + moved, 400 + moved, 516 + moved, 416 + moved};
    RECT cursorFrom = {0, 0, 16, 16};
    switch (step) {
    case STEP_CLEAR: {
        DDBLTFX fill = {};
        fill.dwSize = sizeof fill;
        backSurface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);
        break;
    }
    case STEP_BACKGROUND:
        backSurface->Blt(nullptr, background, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
        break;
    case STEP_TRAILS:
        DrawTrails();
        break;
    case STEP_EXPLOSIONS:
        DrawExplosions(explosionBlits);
        break;
    case STEP_CURSOR:
        backSurface->Blt(&cursorTo, explosionSheet, &cursorFrom, DDBLT_WAIT | DDBLT_KEYSRC,
                         nullptr);
        break;
    case STEP_OVERLAY:
        DrawOverlay(RGB(255, 255, 255));
        break;
    case STEP_PRESENT:
        primarySurface->Flip(nullptr, DDFLIP_WAIT);
        break;
    }
}

// Processor time of the whole process, so that the presenter's helper threads count and time
// spent waiting for a shared machine's cores does not.
double ProcessSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

// Whole frames, every step in order; only step range(0) is timed (STEP_COUNT: all of them), so
// that each step finds what the ones before it left in the cache and its cost stands alone.
void BM_Frame(benchmark::State &state)
{
    int timed = (int)state.range(0);
    for (auto _ : state) {
        double spent = 0;
        for (int step = 0; step < STEP_COUNT; step++) {
            if (step != timed && timed != STEP_COUNT) {
                TakeStep(step);
                continue;
            }
            double start = ProcessSeconds();
            TakeStep(step);
            spent += ProcessSeconds() - start;
        }
        state.SetIterationTime(spent);
        frameNumber++;
    }
}

// Presenting alone, two frames in turn that differ in range(0) rows of 768: none, a few dozen
// short runs as in play, or every pixel (as when the background changes).
void BM_PresentChangedRows(benchmark::State &state)
{
    int rows = (int)state.range(0);
    SDL_Surface *frames[2];
    for (SDL_Surface *&frame : frames)
        frame = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 16, SDL_PIXELFORMAT_RGB565);
    for (int y = 0; y < HEIGHT; y++) {
        uint16_t *first = (uint16_t *)((char *)frames[0]->pixels + y * frames[0]->pitch);
        uint16_t *second = (uint16_t *)((char *)frames[1]->pixels + y * frames[1]->pitch);
        for (int x = 0; x < WIDTH; x++)
            first[x] = second[x] = (uint16_t)rand();
        if (rows == HEIGHT)
            for (int x = 0; x < WIDTH; x++)
                second[x] = (uint16_t)~first[x];
        else if (rows > 0 && y % (HEIGHT / rows) == 0)
            for (int x = (y * 7) % (WIDTH - 64), end = x + 64; x < end; x++)
                second[x] = (uint16_t)~first[x];
    }
    int shown = 0;
    for (auto _ : state) {
        PresentFrame(frames[shown], nullptr);
        shown ^= 1;
    }
    for (SDL_Surface *frame : frames)
        SDL_FreeSurface(frame);
}

// SDL's own colour-keyed blit of the same kind of picture, for comparison.
void BM_SdlKeyedBlit(benchmark::State &state)
{
    SDL_Surface *from =
        SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 16, SDL_PIXELFORMAT_RGB565);
    SDL_Surface *to = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 16, SDL_PIXELFORMAT_RGB565);
    for (int y = 0; y < HEIGHT; y++) {
        uint16_t *row = (uint16_t *)((char *)from->pixels + y * from->pitch);
        for (int x = 0; x < WIDTH; x++)
            row[x] = (rand() % 16 == 0) ? 0 : (uint16_t)(1 + rand() % 0xFFFF);
    }
    SDL_SetColorKey(from, SDL_TRUE, 0);
    for (auto _ : state)
        SDL_BlitSurface(from, nullptr, to, nullptr);
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
}

// A new colour every time, so each string is rendered afresh: what the text cache saves.
void BM_OverlayTextUncached(benchmark::State &state)
{
    int shade = 0;
    for (auto _ : state)
        DrawOverlay(RGB(255, 255, shade++ & 0xFF));
}

// Drawing a frame into a window's 8.8.8 pixels on the CPU, as where OpenGL has no GPU: at its
// own size, and sharp on full 1920x1080 and 2560x1440 screens (the picture 1440x1080 and
// 1920x1440 between bars).
void BM_WindowPixels(benchmark::State &state)
{
    int outWidth = (int)state.range(0);
    int outHeight = (int)state.range(1);
    std::vector<uint16_t> frame((size_t)WIDTH * HEIGHT);
    for (uint16_t &p : frame)
        p = (uint16_t)rand();
    std::vector<uint32_t> window((size_t)outWidth * outHeight);
    int factor = (outWidth + WIDTH - 1) / WIDTH;
    SharpScaler scaler;
    for (auto _ : state) {
        ScaleSharp(&scaler, frame.data(), WIDTH * 2, WIDTH, HEIGHT, factor, window.data(),
                   outWidth * 4, outWidth, outHeight);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->DenseRange(0, STEP_COUNT)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentChangedRows)->Arg(0)->Arg(48)->Arg(HEIGHT)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlKeyedBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlayTextUncached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowPixels)
    ->Args({WIDTH, HEIGHT})
    ->Args({1440, 1080})
    ->Args({1920, 1440})
    ->Unit(benchmark::kMicrosecond);

// The usual table, then each result again as a multiple of the frame memcpy (processor time, so
// that time spent waiting for a shared machine's cores is left out).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // With repetitions, the fastest of each: on a shared machine the others are noise.
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            std::string name = run.run_name.str();
            // A frame's steps keep their own processor time, as their manual time.
            double time = name.rfind("BM_Frame/", 0) == 0 ? run.GetAdjustedRealTime()
                                                          : run.GetAdjustedCPUTime();
            auto known = std::find_if(
                times.begin(), times.end(),
                [&](const std::pair<std::string, double> &t) { return t.first == name; });
            if (known == times.end())
                times.push_back({name, time});
            else if (time < known->second)
                known->second = time;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        double copy = 0;
        for (const std::pair<std::string, double> &time : times)
            if (time.first == "BM_Memcpy")
                copy = time.second;
        if (copy <= 0)
            return;
        printf("\n%-28s %12s %10s\n", "step, in frame order", "us", "x memcpy");
        for (const std::pair<std::string, double> &time : times) {
            std::string name = time.first;
            int indent = 0;
            if (name.rfind("BM_Frame/", 0) == 0) {
                // Each step timed on its own: they need not add up to the whole frame exactly.
                int step = atoi(name.c_str() + 9);
                name = step >= 0 && step < STEP_COUNT ? STEP_NAMES[step] : "whole frame";
                indent = step < STEP_COUNT ? 2 : 0;
            }
            printf("%*s%-*s %12.1f %10.2f\n", indent, "", 28 - indent, name.c_str(), time.second,
                   time.second / copy);
        }
    }

private:
    std::vector<std::pair<std::string, double>> times;
};

LRESULT BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// The program's window, and a 1024x768 16-bit flip chain covering it, as the game opens them.
bool OpenScreen()
{
    const char *why = "";
    if (!OpenWindowSystem(&why)) {
        fprintf(stderr, "display_bench: %s\n", why);
        return false;
    }
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = BenchWindowProc;
    windowClass.lpszClassName = "ZAFBENCH";
    RegisterClassExA(&windowClass);
    HWND window = CreateWindowExA(0, "ZAFBENCH", "ZAF", WS_POPUP | WS_VISIBLE, 0, 0, WIDTH,
                                  HEIGHT, nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr ||
        FAILED(DirectDrawCreateEx(nullptr, (LPVOID *)&directDraw, IID_IDirectDraw7, nullptr)) ||
        FAILED(directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) ||
        FAILED(directDraw->SetDisplayMode(WIDTH, HEIGHT, 16, 0, 0)))
        return false;
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    DDSCAPS2 caps = {DDSCAPS_BACKBUFFER, 0, 0, 0};
    return SUCCEEDED(directDraw->CreateSurface(&desc, &primarySurface, nullptr)) &&
           SUCCEEDED(primarySurface->GetAttachedSurface(&caps, &backSurface));
}

// An offscreen picture keyed on black, as the game makes its pictures.
IDirectDrawSurface7 *MakePicture(int width, int height)
{
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = (DWORD)width;
    desc.dwHeight = (DWORD)height;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface7 *surface = nullptr;
    if (FAILED(directDraw->CreateSurface(&desc, &surface, nullptr)) || surface == nullptr)
        return nullptr;
    DDCOLORKEY key = {};
    surface->SetColorKey(DDCKEY_SRCBLT, &key);
    return surface;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Measured as a headless run presents unless a display is asked for by name; then frames
    // go to it as they do in the program, covering its screen.
    Host host;
    const char *driver = getenv("SDL_VIDEODRIVER");
    host.video.headless = driver == nullptr || strcmp(driver, "dummy") == 0;
    InstallHost(host);
    if (!OpenScreen()) {
        fprintf(stderr, "display_bench: the display would not open: %s\n", SDL_GetError());
        return 1;
    }
    srand(1);
    background = MakePicture(WIDTH, HEIGHT);
    explosionSheet = MakePicture(512, 32);
    if (background == nullptr || explosionSheet == nullptr)
        return 1;
    Scatter(background, WIDTH, HEIGHT);
    Scatter(explosionSheet, 512, 32);
    MakeTrails();
    MakeExplosions();
    hudFont = CreateFontA(12, 6, 0, 0, 10, 0, 0, 0, DEFAULT_CHARSET, OUT_STRING_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                          "Times New Roman");

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    explosionSheet->Release();
    background->Release();
    primarySurface->Release();
    directDraw->Release();
    CloseWindowSystem();
    InstallHost(Host());
    return 0;
}
