// mouse_web.cpp -- the mouse on the web page: the page holds the pointer (or follows a finger) and
// hands the game its motion and buttons at each read
#include <emscripten.h>

#include <cstdint>
#include <cstring>

#include "platform/dinput/source.h"

// The page, not SDL, decides when the game holds the mouse: the click that starts a game takes
// the pointer for it, and a finger on the screen steers. What SDL's own mouse events would say
// comes too late for that (its relative mode waits for a click of its own), so the page gathers
// the motion, the wheel and the buttons itself and gives them up here, once a frame, in the
// order of the game's reads. A page that gathers nothing (node's headless runs) reads as a mouse
// that never moves.

namespace {

bool watching = false;

} // namespace

// The page's buttons come with its motion: there is no device state for a test to stand in for.
void UseHeldButtons(HeldButtons *)
{
}

void StartMouseSource(void)
{
    if (watching)
        return;
    // Motion gathered before the game asked for the mouse is the page's, not the game's.
    EM_ASM({
        if (Module.zafMouse)
            Module.zafMouse.take();
    });
    watching = true;
}

void StopMouseSource(void)
{
    watching = false;
}

void ReadDesktopMouse(DIMOUSESTATE *mouse)
{
    memset(mouse, 0, sizeof *mouse);
    if (!watching)
        return;
    // lX, lY, lZ and a mask of the buttons down (bit 0 the left one), as four 32-bit words.
    int32_t taken[4] = {0, 0, 0, 0};
    EM_ASM({
        if (!Module.zafMouse)
            return;
        const read = Module.zafMouse.take();
        HEAP32[($0 >> 2) + 0] = read.x;
        HEAP32[($0 >> 2) + 1] = read.y;
        HEAP32[($0 >> 2) + 2] = read.wheel;
        HEAP32[($0 >> 2) + 3] = read.buttons;
    }, taken);
    mouse->lX = taken[0];
    mouse->lY = taken[1];
    mouse->lZ = taken[2];
    for (int i = 0; i < 4; i++)
        mouse->rgbButtons[i] = (taken[3] >> i) & 1 ? 0x80 : 0;
}
