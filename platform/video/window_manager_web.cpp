// window_manager_web.cpp -- a page has no window manager: the browser alone owns full screen
#include "platform/video/video.h"

bool ManagerCoversDesktop(SDL_Window *)
{
    return false;
}
