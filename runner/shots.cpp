// shots.cpp -- which presented frames are saved, and what saving one writes
#include "runner/shots.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runner/file_kind.h"
#include "runner/shot_saver.h"

namespace {

std::vector<ShotRequest> plannedShots;
// The number of the last present seen.
long presentsSeen = 0;
// F12 presses since the last present; each is a picture of its own.
int pressesPending = 0;

// Of those planned; counted on the saving thread as well.
std::atomic<long> shotsSaved{0};

// Encodes the picture once for each format asked for and writes each file; on either thread.
void DoJob(const uint16_t *pixels, int width, int height, int pitch,
           const std::vector<std::string> &paths, int presses)
{
    std::vector<uint8_t> encoded[3];
    bool tried[3] = {};
    bool good[3] = {};
    std::string why[3];
    auto encode = [&](ShotFormat format) {
        if (!tried[format]) {
            tried[format] = true;
            good[format] = EncodeScreenshot(format, pixels, width, height, pitch,
                                            &encoded[format], &why[format]);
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
            error = path + ": " + why[format];
        else if (regular && !WriteFileAside(path, encoded[format], true))
            error = path + ": " + std::strerror(errno);
        if (error.empty())
            saved++;
        else
            std::fprintf(stderr, "zaf: cannot save screenshot %s\n", error.c_str());
    }
    for (int i = 0; i < presses; i++) {
        std::string error;
        std::string path;
        if (!encode(SHOT_PNG))
            error = why[SHOT_PNG];
        else
            path = SaveTimedScreenshot(ScreenshotFolder(), encoded[SHOT_PNG], &error);
        if (!path.empty())
            std::fprintf(stderr, "zaf: screenshot saved to %s\n", path.c_str());
        else
            std::fprintf(stderr, "zaf: cannot save screenshot %s\n", error.c_str());
    }
    shotsSaved += saved;
}

} // namespace

void PlanScreenshots(const std::vector<ShotRequest> &shots)
{
    StopSaving(); // what an earlier run left under way
    plannedShots = shots;
    shotsSaved = 0;
    presentsSeen = 0;
    pressesPending = 0;
}

void RequestScreenshot(void)
{
    pressesPending++;
}

void NotePresent(long number, const uint16_t *pixels, int width, int height, int pitch)
{
    presentsSeen = number;
    std::vector<std::string> paths;
    for (const ShotRequest &shot : plannedShots)
        if (shot.present == number)
            paths.push_back(shot.path);
    int presses = pressesPending;
    pressesPending = 0;
    if (paths.empty() && presses == 0)
        return;
    if (!HandOverShot(pixels, width, height, pitch, paths, presses, DoJob))
        DoJob(pixels, width, height, pitch, paths, presses);
}

bool AllScreenshotsSaved(void)
{
    StopSaving();
    for (const ShotRequest &shot : plannedShots)
        if (shot.present > presentsSeen)
            std::fprintf(stderr, "zaf: no screenshot %s: the run ended after %ld frames\n",
                         shot.path.c_str(), presentsSeen);
    return shotsSaved == (long)plannedShots.size();
}
