// host.cpp -- hands the host table out to the services and starts and stops them: the one file
// that may reach every service
#include "platform/host.h"

#include "platform/dinput/source.h"
#include "platform/dsound/service.h"
#include "platform/com/com_object.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/video/video.h"
#include "platform/window/window.h"

void InstallHost(const HostTable *table)
{
    static const HostTable defaults;
    const HostTable &host = table ? *table : defaults;
    ConfigureTicks(host.readTicks);
    ConfigureDataPath(host.dataDir);
    VideoSettings video;
    video.headless = host.headless;
    video.windowed = host.windowed;
    video.integerScaling = host.integerScaling;
    video.screenshotKey = host.screenshotKey;
    video.escapeCloses = host.escapeCloses;
    video.framePresented = host.framePresented;
    video.displayLost = host.displayLost;
    video.window = host.window;
    video.windowLeft = host.windowLeft;
    ConfigureVideo(video);
    ConfigureInput(host.readKeyboard, host.readMouse, host.tapKeyboard, host.tapMouse);
    ConfigureSound(host.silent);
    RegisterClassMaker(CreateMusicObject);
}

bool OpenWindowSystem(const char **why)
{
    // Fontconfig reads its configuration and font lists beside SDL's start.
    StartFontSearch();
    if (!OpenVideo(why))
        return false;
    CatchEndSignals();
    return true;
}

void CloseWindowSystem(void)
{
    ForgetWindows();
    ReleaseEndSignals();
    CloseAllFonts();
    CloseVideo();
}
