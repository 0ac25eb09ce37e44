// shot_saver_web.cpp -- the page has the one thread: each screenshot is saved within its frame
#include "runner/shot_saver.h"

struct ShotSaver::Thread {
};

ShotSaver::ShotSaver(ShotWriter &writer) : writer_(writer)
{
}

ShotSaver::~ShotSaver() = default;

bool ShotSaver::HandOver(const ShownPicture &picture, const std::vector<std::string> &paths,
                         int presses)
{
    writer_.WriteShots(picture, paths, presses);
    return true;
}

void ShotSaver::Stop()
{
}
