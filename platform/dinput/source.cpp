// source.cpp -- chooses each snapshot's source, the desktop or what the host put in its place
#include "platform/dinput/source.h"

#include "platform/dinput/service.h"

namespace {

// The desktop's own keyboard and mouse.
class DesktopInput : public InputSource {
public:
    void ReadKeyboard(BYTE keys[256]) override { ReadDesktopKeyboard(keys); }
    void ReadMouse(DIMOUSESTATE *mouse) override { ReadDesktopMouse(mouse); }
};

DesktopInput desktopInput;
// From the host.
InputSource *source = &desktopInput;
InputTap *tap = nullptr;

bool FromDesktop()
{
    return source == &desktopInput;
}

} // namespace

void ConfigureInput(const InputHost &host)
{
    source = host.source != nullptr ? host.source : &desktopInput;
    tap = host.tap;
}

void ReadKeyboardSnapshot(BYTE keys[256])
{
    source->ReadKeyboard(keys);
    if (tap != nullptr)
        tap->KeyboardRead(keys);
}

void ReadMouseSnapshot(DIMOUSESTATE *mouse)
{
    source->ReadMouse(mouse);
    if (tap != nullptr)
        tap->MouseRead(mouse);
}

void AcquireMouseSource(void)
{
    if (FromDesktop())
        StartMouseSource();
}

void UnacquireMouseSource(void)
{
    StopMouseSource();
}

void AcquireKeyboardSource(void)
{
    if (FromDesktop())
        StartKeyboardSource();
}

void UnacquireKeyboardSource(void)
{
    StopKeyboardSource();
}
