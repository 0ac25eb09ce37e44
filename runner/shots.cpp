// shots.cpp -- which presented frames are saved, and what saving one writes
#include "runner/shots.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "runner/file_keeper.h"
#include "runner/file_kind.h"
#include "runner/shot_saver.h"

Screenshots::Screenshots(std::vector<ShotRequest> planned) : planned_(std::move(planned))
{
}

// Encodes the picture once for each format asked for and writes each file; on either thread.
void Screenshots::WriteShots(const ShownPicture &picture, const std::vector<std::string> &paths,
                             int presses)
{
    std::vector<uint8_t> encoded[3];
    bool tried[3] = {};
    bool good[3] = {};
    std::string why[3];
    auto encode = [&](ShotFormat format) {
        if (!tried[format]) {
            tried[format] = true;
            good[format] = EncodeScreenshot(format, picture.pixels, picture.width,
                                            picture.height, picture.pitch, &encoded[format],
                                            &why[format]);
        }
        return good[format];
    };
    long saved = 0;
    for (const std::string &path : paths) {
        std::string error;
        ShotFormat format = ShotFormatOf(path) == SHOT_PNG ? SHOT_PNG : SHOT_BMP;
        // A FIFO or a device in the file's place is not replaced by a picture.
        bool regular = MayWriteRegular(path, &error);
        if (regular && !encode(format))
            error = QuoteText(path) + ": " + why[format];
        else if (regular && !WriteFileAside(path, encoded[format].data(), encoded[format].size(),
                                            Placing::REPLACING))
            error = QuoteText(path) + ": " + std::strerror(errno);
        if (error.empty())
            saved++;
        else
            std::fprintf(stderr, "zaf: cannot save screenshot %s\n", error.c_str());
    }
    NoticeBoard *notices = notices_;
    for (int i = 0; i < presses; i++) {
        std::string error;
        std::string path;
        if (!encode(SHOT_PNG))
            error = why[SHOT_PNG];
        else
            path = SaveTimedScreenshot(ScreenshotFolder(), encoded[SHOT_PNG], &error);
        // In full screen stderr is out of sight: the player reads the outcome on the picture,
        // the file's own name (one of the program's making) or the reason, its path quoted.
        std::string notice;
        if (!path.empty()) {
            std::fprintf(stderr, "zaf: screenshot saved to %s\n", QuoteText(path).c_str());
            notice = "Saved " + path.substr(path.rfind('/') + 1);
        } else {
            std::fprintf(stderr, "zaf: cannot save screenshot %s\n", error.c_str());
            notice = "Screenshot not saved: " + error;
        }
        if (notices != nullptr)
            notices->Notice(notice);
    }
    saved_ += saved;
}

void Screenshots::ScreenshotAsked(NoticeBoard &notices)
{
    notices_ = &notices;
    pressesPending_++;
}

void Screenshots::PictureShown(const ShownPicture &picture)
{
    if (picture.frame == 0)
        return;
    framesSeen_ = picture.frame;
    std::vector<std::string> paths;
    for (const ShotRequest &shot : planned_)
        if (shot.present == picture.frame)
            paths.push_back(shot.path);
    int presses = pressesPending_;
    pressesPending_ = 0;
    if (paths.empty() && presses == 0)
        return;
    if (!saver_.HandOver(picture, paths, presses))
        WriteShots(picture, paths, presses);
}

bool Screenshots::AllSaved()
{
    saver_.Stop();
    for (const ShotRequest &shot : planned_)
        if (shot.present > framesSeen_)
            std::fprintf(stderr, "zaf: no screenshot %s: the run ended after %ld frames\n",
                         QuoteText(shot.path).c_str(), framesSeen_);
    return saved_ == (long)planned_.size();
}
