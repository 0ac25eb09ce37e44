// source.cpp -- chooses each snapshot's source, the desktop or what the host put in its place
#include "platform/dinput/source.h"

// From the host table.
static void (*keyboardSource)(BYTE keys[256]) = nullptr;
static void (*mouseSource)(DIMOUSESTATE *mouse) = nullptr;
static void (*keyboardTap)(const BYTE keys[256]) = nullptr;
static void (*mouseTap)(const DIMOUSESTATE *mouse) = nullptr;

void ConfigureInput(void (*readKeyboard)(BYTE keys[256]), void (*readMouse)(DIMOUSESTATE *mouse),
                    void (*tapKeyboard)(const BYTE keys[256]),
                    void (*tapMouse)(const DIMOUSESTATE *mouse))
{
    keyboardSource = readKeyboard;
    mouseSource = readMouse;
    keyboardTap = tapKeyboard;
    mouseTap = tapMouse;
}

void ReadKeyboardSnapshot(BYTE keys[256])
{
    if (keyboardSource)
        keyboardSource(keys);
    else
        ReadDesktopKeyboard(keys);
    if (keyboardTap)
        keyboardTap(keys);
}

void ReadMouseSnapshot(DIMOUSESTATE *mouse)
{
    if (mouseSource)
        mouseSource(mouse);
    else
        ReadDesktopMouse(mouse);
    if (mouseTap)
        mouseTap(mouse);
}

void AcquireMouseSource(void)
{
    if (!mouseSource)
        StartMouseSource();
}

void UnacquireMouseSource(void)
{
    StopMouseSource();
}

void AcquireKeyboardSource(void)
{
    if (!keyboardSource)
        StartKeyboardSource();
}

void UnacquireKeyboardSource(void)
{
    StopKeyboardSource();
}
