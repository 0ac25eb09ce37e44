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
};

// Saves waiting beyond this are done on the frame's own thread: a player holding F12 slows
// the game a little rather than filling memory with copies of frames.
const size_t MAX_WAITING = 4;

} // namespace

struct ShotSaver::Thread {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<ShotJob> waiting;
    bool stopping = false; // no more jobs: the thread ends once the queue is empty
    std::thread saver;

    void SaveWaiting(ShotWriter &writer)
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            changed.wait(hold, [this] { return stopping || !waiting.empty(); });
            if (waiting.empty())
                return;
            ShotJob job = std::move(waiting.front());
            waiting.pop_front();
            hold.unlock();
            ShownPicture picture;
            picture.pixels = job.pixels.data();
            picture.width = job.width;
            picture.height = job.height;
            picture.pitch = job.width * 2;
            writer.WriteShots(picture, job.paths, job.presses);
            hold.lock();
        }
    }
};

ShotSaver::ShotSaver(ShotWriter &writer) : writer_(writer)
{
}

ShotSaver::~ShotSaver()
{
    Stop();
}

bool ShotSaver::HandOver(const ShownPicture &picture, const std::vector<std::string> &paths,
                         int presses)
{
    try {
        ShotJob job;
        job.pixels.resize((size_t)picture.width * picture.height);
        for (int y = 0; y < picture.height; y++)
            std::copy_n((const uint16_t *)((const uint8_t *)picture.pixels +
                                           (size_t)y * picture.pitch),
                        picture.width, &job.pixels[(size_t)y * picture.width]);
        job.width = picture.width;
        job.height = picture.height;
        job.paths = paths;
        job.presses = presses;
        if (!thread_)
            thread_.reset(new Thread);
        Thread &t = *thread_;
        std::lock_guard<std::mutex> hold(t.lock);
        if (t.waiting.size() >= MAX_WAITING)
            return false;
        if (!t.saver.joinable()) {
            t.stopping = false;
            t.saver = std::thread([&t, this] { t.SaveWaiting(writer_); });
        }
        t.waiting.push_back(std::move(job));
        t.changed.notify_all();
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    } catch (const std::system_error &) {
        return false;
    }
}

void ShotSaver::Stop()
{
    if (!thread_)
        return;
    {
        std::lock_guard<std::mutex> hold(thread_->lock);
        thread_->stopping = true;
        thread_->changed.notify_all();
    }
    if (thread_->saver.joinable())
        thread_->saver.join();
}
