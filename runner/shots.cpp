// shots.cpp -- which presented frames are saved, and the saving itself away from the game's frames
#include "runner/shots.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "runner/file_kind.h"

namespace {

// What one present asked for: its picture, the numbered files, and the player's presses.
struct ShotJob {
    std::vector<uint16_t> pixels; // rows of width pixels, no gap between them
    int width = 0;
    int height = 0;
    std::vector<std::string> paths;
    int presses = 0;
};

// Saves waiting beyond this are done on the frame's own thread: a player holding F12 slows
// the game a little rather than filling memory with copies of frames.
const size_t MAX_WAITING = 4;

std::vector<ShotRequest> plannedShots;
// The number of the last present seen.
long presentsSeen = 0;
// F12 presses since the last present; each is a picture of its own.
int pressesPending = 0;

// Shared with the saving thread, under the lock.
std::mutex lock;
std::condition_variable changed;
std::deque<ShotJob> waiting;
bool stopping = false; // no more jobs: the thread ends once the queue is empty
long shotsSaved = 0;   // of those planned
std::thread saver;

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
    std::lock_guard<std::mutex> hold(lock);
    shotsSaved += saved;
}

void SaveWaiting(void)
{
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        changed.wait(hold, [] { return stopping || !waiting.empty(); });
        if (waiting.empty())
            return;
        ShotJob job = std::move(waiting.front());
        waiting.pop_front();
        hold.unlock();
        DoJob(job.pixels.data(), job.width, job.height, job.width * 2, job.paths, job.presses);
        hold.lock();
    }
}

// Hands the job to the saving thread, started on first use; false when it cannot take it (no
// thread to be had, no memory for the copy, or too many saves waiting).
bool HandOver(const uint16_t *pixels, int width, int height, int pitch,
              std::vector<std::string> &paths, int presses)
{
    try {
        ShotJob job;
        job.pixels.resize((size_t)width * height);
        for (int y = 0; y < height; y++)
            std::copy_n((const uint16_t *)((const uint8_t *)pixels + (size_t)y * pitch), width,
                        &job.pixels[(size_t)y * width]);
        job.width = width;
        job.height = height;
        job.paths = paths;
        job.presses = presses;
        std::lock_guard<std::mutex> hold(lock);
        if (waiting.size() >= MAX_WAITING)
            return false;
        if (!saver.joinable()) {
            stopping = false;
            saver = std::thread(SaveWaiting);
        }
        waiting.push_back(std::move(job));
        changed.notify_all();
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    } catch (const std::system_error &) {
        return false;
    }
}

// Lets the saving thread finish what is waiting, and waits for it.
void StopSaving(void)
{
    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
        changed.notify_all();
    }
    if (saver.joinable())
        saver.join();
}

} // namespace

void PlanScreenshots(const std::vector<ShotRequest> &shots)
{
    StopSaving(); // what an earlier run left under way
    plannedShots = shots;
    std::lock_guard<std::mutex> hold(lock);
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
    if (!HandOver(pixels, width, height, pitch, paths, presses))
        DoJob(pixels, width, height, pitch, paths, presses);
}

bool AllScreenshotsSaved(void)
{
    StopSaving();
    for (const ShotRequest &shot : plannedShots)
        if (shot.present > presentsSeen)
            std::fprintf(stderr, "zaf: no screenshot %s: the run ended after %ld frames\n",
                         shot.path.c_str(), presentsSeen);
    std::lock_guard<std::mutex> hold(lock);
    return shotsSaved == (long)plannedShots.size();
}
