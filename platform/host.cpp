// host.cpp -- hands the host table out to the services, each of which keeps its own part
#include "platform/host.h"

#include "platform/video/present.h"
#include "platform/dinput/source.h"
#include "platform/kernel/kernel.h"
#include "platform/window/window.h"

void InstallHost(const HostTable *table)
{
    static const HostTable defaults;
    const HostTable &host = table ? *table : defaults;
    ConfigureTicks(host.readTicks);
    ConfigureDataPath(host.dataDir);
    ConfigureWindow(host.headless, host.screenshotKey, host.escapeCloses);
    ConfigureWindowPlace(host.window, host.windowLeft);
    ConfigureDisplay(host.headless, host.windowed, host.framePresented);
    ConfigureScaling(host.integerScaling);
    ConfigureInput(host.readKeyboard, host.readMouse, host.tapKeyboard, host.tapMouse);
}
