// frame.cpp -- one frame of the game: input, rules, drawing, presenting, pacing and the exit keys
#include "game/frame.h"

#include <cstdint>

#include "display/display.h"
#include "display/surface.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/dinput.h"
#include "platform/wingdi.h"
#include "shell/clock.h"
#include "shell/entry.h"
#include "shell/startup.h"

#define FRAME_MS 30

// The title in the program's code page, cp1251: "(16-bit version) GAME - ZAF!" in Russian.
static const char TITLE[] = "(16-\xE1\xE8\xF2\xEE\xE2\xE0\xFF \xE2\xE5\xF0\xF1\xE8\xFF) "
                            "\xC8\xC3\xD0\xC0 - ZAF!";
static const char VERSION[] = "Ver 1.0";

// Every point but the head, straight into the locked surface: one lock for all trails. Each
// trail runs the height of the screen, so drawn whole one after another they would carry the
// back surface through the cache once per trail; drawn a band of rows at a time, the stores
// land on rows still in the cache. A trail only ever steps sideways or down, so its points in
// a band follow on from where it stopped in the band above, and where trails cross the later
// one still wins, as when they are drawn whole. Twelve rows, 24 KB, leave room in the first
// level cache for the trails' own points.
#define TRAIL_BAND_ROWS 12

// The points of each trail in running[0..count) from next[k] on, up to the first at or below
// row bandEnd; returns how many trails still have points left, keeping them in slot order. The
// points come in runs of eight while the eighth is still above the band's end: one test for
// eight stores. A run's offsets are all worked out before its first store, so the eight stores
// go out back to back and more of them wait on the cache at once, which counts most when the
// game draws the most trails.
static int DrawTrailsAbove(int32_t bandEnd, const Trail **running, int32_t *next, int count,
                           Pixel16 *pixels, int stride)
{
    int left = 0;
    for (int k = 0; k < count; k++) {
        const Trail &trail = *running[k];
        const int32_t *xs = trail.xs;
        const int32_t *ys = trail.ys;
        Pixel16 color = (Pixel16)trail.color;
        int32_t i = next[k];
        for (; i + 8 <= trail.head && ys[i + 7] < bandEnd; i += 8) {
            int32_t at[8];
            for (int j = 0; j < 8; j++)
                at[j] = ys[i + j] * stride + xs[i + j];
#pragma GCC unroll 8
            for (int j = 0; j < 8; j++)
                pixels[at[j]] = color;
        }
        for (; i < trail.head && ys[i] < bandEnd; i++)
            pixels[ys[i] * stride + xs[i]] = color;
        if (i < trail.head) {
            running[left] = running[k];
            next[left] = i;
            left++;
        }
    }
    return left;
}

void DrawTrails(void)
{
    LockBackSurface();
    if (lockedBack) {
        int stride = lockedBackPitch / 2;
        // Trails drop out of the list as they end, so a band costs only the trails that reach it.
        const Trail *running[MAX_TRAILS];
        int32_t next[MAX_TRAILS];
        int count = 0;
        for (int slot = 0; slot < MAX_TRAILS; slot++)
            if (trails[slot].active && trails[slot].head > 0) {
                running[count] = &trails[slot];
                next[count] = 0;
                count++;
            }
        for (int32_t bandEnd = TRAIL_BAND_ROWS; count > 0; bandEnd += TRAIL_BAND_ROWS)
            // The last band takes whatever is left.
            count = DrawTrailsAbove(bandEnd < SCREEN_HEIGHT ? bandEnd : INT32_MAX, running, next,
                                    count, lockedBack, stride);
    }
    UnlockBackSurface();
}

static void DrawExplosions(void)
{
    for (Explosion &explosion : explosions) {
        if (!explosion.active)
            continue;
        explosion.srcRect = RECT{explosion.frame * explosion.width, 0,
                                 (explosion.frame + 1) * explosion.width, explosion.height};
        backSurface->Blt(&explosion.destRect, explosionSheet, &explosion.srcRect,
                         DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
    }
}

static void DrawCursor(void)
{
    backSurface->Blt(&cursorDestRect, cursorSurface, &cursorSrcRect, DDBLT_WAIT | DDBLT_KEYSRC,
                     nullptr);
}

// 0 when the surface gave no device context: the frame then ends without presenting.
static int DrawOverlay(void)
{
    HDC dc = nullptr;
    if (FAILED(backSurface->GetDC(&dc)))
        return 0;
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, hudFont);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, 8, 8, TITLE, sizeof TITLE - 1);
    TextOutA(dc, 974, 755, VERSION, sizeof VERSION - 1);
    backSurface->ReleaseDC(dc);
    return 1;
}

int GameFrame(void *)
{
    MarkFrameStart();
    // Without a display there is nothing to draw on; start-up has already asked to quit.
    if (!backSurface)
        return 0;
    ClearSurface(backSurface, 0, nullptr);
    PollKeyboard();
    PollMouse();
    buttonHeld = (mouseState.rgbButtons[0] & 0x80) ? 1 : 0;

    if (gameState == 1) {
        HRESULT drawn = backSurface->Blt(nullptr, backgrounds[backgroundIndex], nullptr,
                                         DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
        if (FAILED(drawn))
            return 0;
        if (buttonHeld) {
            SpawnTrail();
            SpawnExplosion();
        }
        framesSinceExplosion += 1;
        StepTrails();
        DrawTrails();
        DrawExplosions();
        // After drawing, so that a trail erased now is still seen in this frame.
        CollideTrails();
        AnimateExplosions();
    }

    AnimateCursor();
    DrawCursor();
    MoveCursor(mouseState.lX, mouseState.lY);
    if (!DrawOverlay())
        return 0;
    ShowFrame();
    WaitFrameEnd(FRAME_MS);

    if (keyState[DIK_LMENU] & 0x80)
        PostMessageA(mainWindow, WM_DESTROY, 0, 0);
    if (keyState[DIK_ESCAPE] & 0x80)
        PostMessageA(mainWindow, WM_DESTROY, 0, 0);
    return 1;
}
