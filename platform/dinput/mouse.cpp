// mouse.cpp -- the live mouse snapshot: motion, wheel and buttons gathered from SDL's events
#include <SDL.h>

#include <cstring>

#include "platform/dinput/source.h"
#include "platform/video/video.h"

// The motion is summed from the motion events' own deltas by an event watch, rather than read
// from SDL_GetRelativeMouseState: the watch sees every event as it is queued, including those a
// test pushes, and works the same whether or not the video driver granted relative mode (the
// dummy driver refuses it). The message loop may then throw the queued events away.
//
// The game sees the mouse only while it holds it ("captured": relative mode, the pointer kept
// in the window). Covering the desktop, it holds it while the window has the focus; in a window
// it takes it on a click, which the game does not see, and lets it go when the focus goes.
// Ctrl+F10 lets it go and takes it again in either. Whatever happens while it is not held
// (motion, wheel, buttons pressed and released elsewhere) never reaches the game, and the
// buttons are read again from the device when it is taken, so none stays down by a lost event.

namespace {

// Motion and wheel since the previous read, and the buttons as the events left them. Events
// reach the watch on the thread that pumps them, the program's one thread.
LONG motionX = 0;
LONG motionY = 0;
LONG wheel = 0;
BYTE buttons[4] = {0, 0, 0, 0};
bool watching = false;
// Whether the game holds the mouse, and what SDL was last set to for it (-1: not yet). The
// event watch decides; the next read sets SDL, outside the event dispatch.
bool captured = false;
int relativeSet = -1;
// Whether the window has the keyboard's focus, as the focus events last said. A click takes the
// mouse only then: where the window manager does not give the focus on a click, a mouse taken
// by one would follow the pointer over other windows, and Ctrl+F10 would go to the window that
// has the focus.
bool focused = false;

// Windows counts one wheel notch as 120.
const LONG WHEEL_NOTCH = 120;

int ButtonIndex(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
    }
}

// The buttons held now, from the device rather than from the events SDL happened to see.
class DeviceButtons : public HeldButtons {
public:
    void ReadHeld(BYTE held[4]) override
    {
        Uint32 mask = SDL_GetGlobalMouseState(nullptr, nullptr);
        held[0] = (mask & SDL_BUTTON_LMASK) ? 0x80 : 0;
        held[1] = (mask & SDL_BUTTON_RMASK) ? 0x80 : 0;
        held[2] = (mask & SDL_BUTTON_MMASK) ? 0x80 : 0;
        held[3] = (mask & SDL_BUTTON_X1MASK) ? 0x80 : 0;
    }
};

DeviceButtons deviceButtons;
HeldButtons *heldButtons = &deviceButtons;

// Takes or lets go of the mouse. Buttons held when it is taken count as pressed then, unless
// it is taken by a click, whose button is the player's and not the game's.
void Capture(bool take, bool byClick)
{
    captured = take;
    if (take && !byClick)
        heldButtons->ReadHeld(buttons);
    else
        memset(buttons, 0, sizeof buttons);
}

int WatchMouse(void *, SDL_Event *event)
{
    switch (event->type) {
    case SDL_WINDOWEVENT:
        if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            focused = false;
            Capture(false, false);
        } else if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            focused = true;
            if (IsFullScreen())
                Capture(true, false);
        }
        break;
    case SDL_KEYDOWN:
        if (event->key.keysym.scancode == SDL_SCANCODE_F10 && !event->key.repeat &&
            (event->key.keysym.mod & KMOD_CTRL))
            Capture(!captured, false);
        break;
    case SDL_MOUSEMOTION:
        if (!captured)
            break;
        motionX += event->motion.xrel;
        motionY += event->motion.yrel;
        break;
    case SDL_MOUSEWHEEL: {
        if (!captured)
            break;
        // Positive is away from the user, as on Windows, whatever the desktop's scroll setting.
        LONG notches = event->wheel.y;
        if (event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        wheel += notches * WHEEL_NOTCH;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int index = ButtonIndex(event->button.button);
        if (!captured && event->type == SDL_MOUSEBUTTONDOWN && focused)
            Capture(true, true);
        else if (captured && index >= 0)
            buttons[index] = event->type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
        break;
    }
    default:
        break;
    }
    return 1;
}

// Sets SDL's relative mode to whether the game holds the mouse. Refused by drivers that lack
// it; the motion events still come then, bounded by the screen. Relative mode hides the pointer;
// out of it the desktop's pointer shows, whatever the game asked, so that the player sees where
// to click and how to leave.
void MatchRelativeMode()
{
    if ((int)captured == relativeSet)
        return;
    SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
    if (!captured)
        SDL_ShowCursor(SDL_ENABLE);
    relativeSet = captured;
}

} // namespace

void UseHeldButtons(HeldButtons *held)
{
    heldButtons = held != nullptr ? held : &deviceButtons;
}

void StartMouseSource(void)
{
    if (watching)
        return;
    motionX = 0;
    motionY = 0;
    wheel = 0;
    // Held at once when the window covers the desktop with the focus; buttons already held
    // then sent their events before the watch.
    focused = SDL_GetKeyboardFocus() != nullptr;
    Capture(focused && IsFullScreen(), false);
    relativeSet = -1;
    SDL_AddEventWatch(WatchMouse, nullptr);
    watching = true;

    // Relative mode hides the pointer and keeps it in the window, and its deltas go on at the
    // screen's edges. Raw deltas, as DirectInput gives them: no pointer warping, no scaling.
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "0");
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
    // SDL follows at the first read, after the game has said whether it shows the pointer.
}

void StopMouseSource(void)
{
    if (!watching)
        return;
    Capture(false, false);
    MatchRelativeMode();
    SDL_DelEventWatch(WatchMouse, nullptr);
    watching = false;
}

// What the watch gathered up to the frame's one pump of the desktop's events (the message
// loop's).
void ReadDesktopMouse(DIMOUSESTATE *mouse)
{
    MatchRelativeMode();
    mouse->lX = motionX;
    mouse->lY = motionY;
    mouse->lZ = wheel;
    memcpy(mouse->rgbButtons, buttons, sizeof buttons);
    motionX = 0;
    motionY = 0;
    wheel = 0;
}
