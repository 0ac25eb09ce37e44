// host.cpp -- hands the host out to the services and starts and stops them: the one file that may
// reach every service
#include "platform/host.h"

#include "platform/com/com_object.h"
#include "platform/gdi/gdi.h"

void InstallHost(const Host &host)
{
    ConfigureKernel(host.kernel);
    ConfigureVideo(host.video);
    ConfigureInput(host.input);
    ConfigureSound(host.sound);
    RegisterClassMaker(MusicClassMaker());
}

bool OpenWindowSystem(const char **why)
{
    // Fontconfig reads its configuration and font lists beside SDL's start.
    StartFontSearch();
    return OpenVideo(why);
}

void CloseWindowSystem(void)
{
    ForgetWindows();
    CloseAllFonts();
    CloseVideo();
}
