// shots.cpp -- which presented frames are saved, and what saving one writes
#include "runner/shots.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "runner/file_keeper.h"
#include "runner/file_kind.h"
#include "runner/shot_saver.h"

namespace {

// The picture encoded once for each format asked of one present; a format whose encoding ran
// out of memory is tried again for the next file that asks for it.
struct Encodings {
    std::vector<uint8_t> bytes[3];
    bool tried[3] = {};
    bool good[3] = {};
    std::string why[3];

    bool Encode(const ShownPicture &picture, ShotFormat format)
    {
        if (!tried[format]) {
            good[format] = EncodeScreenshot(format, picture.pixels, picture.width,
                                            picture.height, picture.pitch, &bytes[format],
                                            &why[format]);
            tried[format] = true;
        }
        return good[format];
    }
};

// Saves one numbered picture; false with "'path': why" in *error.
bool SaveShot(const ShownPicture &picture, const std::string &path, Encodings *encoded,
              std::string *error)
{
    ShotFormat format = ShotFormatOf(path) == SHOT_PNG ? SHOT_PNG : SHOT_BMP;
    // A FIFO or a device in the file's place is not replaced by a picture, nor a file that may
    // not be written: the same rule as a demo's.
    if (!MayReplace(path, error))
        return false;
    if (!encoded->Encode(picture, format)) {
        *error = QuoteText(path) + ": " + encoded->why[format];
        return false;
    }
    const std::vector<uint8_t> &bytes = encoded->bytes[format];
    if (!WriteFileAside(path, bytes.data(), bytes.size(), Placing::REPLACING)) {
        *error = QuoteText(path) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Memory ran out while saving path: said with the path, or, with too little memory left even
// to quote it, without.
void SayOutOfMemory(const std::string *path)
{
    try {
        if (path != nullptr) {
            std::fprintf(stderr, "zaf: cannot save %s: out of memory\n", QuoteText(*path).c_str());
            return;
        }
    } catch (const std::bad_alloc &) {
    }
    std::fputs("zaf: cannot save a screenshot: out of memory\n", stderr);
}

// The player is told too, when even that much memory can be had.
void TellOutOfMemory(NoticeBoard *notices)
{
    try {
        if (notices != nullptr)
            notices->Notice("Screenshot not saved: out of memory");
    } catch (const std::bad_alloc &) {
    }
}

} // namespace

Screenshots::Screenshots(std::vector<ShotRequest> planned) : planned_(std::move(planned))
{
}

// On either thread, where nothing above would catch a failure: memory running out costs the
// picture being saved, said, and the run goes on.
void Screenshots::WriteShots(const ShownPicture &picture, const std::vector<std::string> &paths,
                             int presses)
{
    Encodings encoded;
    long saved = 0;
    for (const std::string &path : paths) {
        try {
            std::string error;
            if (SaveShot(picture, path, &encoded, &error))
                saved++;
            else
                std::fprintf(stderr, "zaf: cannot save %s\n", error.c_str());
        } catch (const std::bad_alloc &) {
            SayOutOfMemory(&path);
        }
    }
    NoticeBoard *notices = notices_;
    for (int i = 0; i < presses; i++) {
        // In full screen stderr is out of sight: the player reads the outcome on the picture,
        // the file's own name (one of the program's making) or the reason, its path quoted.
        try {
            std::string error;
            std::string path;
            if (!encoded.Encode(picture, SHOT_PNG))
                error = encoded.why[SHOT_PNG];
            else
                path = SaveTimedScreenshot(ScreenshotFolder(), encoded.bytes[SHOT_PNG], &error);
            std::string notice;
            if (!path.empty()) {
                std::fprintf(stderr, "zaf: screenshot saved to %s\n", QuoteText(path).c_str());
                notice = "Saved " + path.substr(path.rfind('/') + 1);
            } else if (!encoded.good[SHOT_PNG]) {
                std::fprintf(stderr, "zaf: cannot save a screenshot: %s\n", error.c_str());
                notice = "Screenshot not saved: " + error;
            } else {
                std::fprintf(stderr, "zaf: cannot save %s\n", error.c_str());
                notice = "Screenshot not saved: " + error;
            }
            if (notices != nullptr)
                notices->Notice(notice);
        } catch (const std::bad_alloc &) {
            SayOutOfMemory(nullptr);
            TellOutOfMemory(notices);
        }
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
    int presses = pressesPending_;
    pressesPending_ = 0;
    bool asked = presses > 0;
    for (const ShotRequest &shot : planned_)
        asked = asked || shot.present == picture.frame;
    if (!asked)
        return;
    try {
        std::vector<std::string> paths;
        for (const ShotRequest &shot : planned_)
            if (shot.present == picture.frame)
                paths.push_back(shot.path);
        if (!saver_.HandOver(picture, paths, presses))
            WriteShots(picture, paths, presses);
    } catch (const std::bad_alloc &) {
        // Not even the list of names could be made.
        for (const ShotRequest &shot : planned_)
            if (shot.present == picture.frame)
                SayOutOfMemory(&shot.path);
        for (int i = 0; i < presses; i++)
            SayOutOfMemory(nullptr);
    }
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
