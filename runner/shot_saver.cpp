// shot_saver.cpp -- the thread that encodes and writes screenshots, away from the game's frames
#include "runner/shot_saver.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {

// One present's save, with its own copy of the picture.
struct ShotJob {
    std::vector<uint16_t> pixels; // rows of width pixels, no gap between them
    int width = 0;
    int height = 0;
    std::vector<std::string> paths;
    int presses = 0;
    ShotSave save = nullptr;
};

// Saves waiting beyond this are done on the frame's own thread: a player holding F12 slows
// the game a little rather than filling memory with copies of frames.
const size_t MAX_WAITING = 4;

std::mutex lock;
std::condition_variable changed;
std::deque<ShotJob> waiting;
bool stopping = false; // no more jobs: the thread ends once the queue is empty
std::thread saver;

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
        job.save(job.pixels.data(), job.width, job.height, job.width * 2, job.paths,
                 job.presses);
        hold.lock();
    }
}

} // namespace

bool HandOverShot(const uint16_t *pixels, int width, int height, int pitch,
                  const std::vector<std::string> &paths, int presses, ShotSave save)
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
        job.save = save;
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
