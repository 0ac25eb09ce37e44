// shot_saver_web.cpp -- the page has the one thread: each screenshot is saved within its frame
#include "runner/shot_saver.h"

bool HandOverShot(const uint16_t *, int, int, int, const std::vector<std::string> &, int, ShotSave)
{
    return false;
}

void StopSaving(void)
{
}
