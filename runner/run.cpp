// run.cpp -- one run of the game: the one place the run's sources are chosen and its files
// finished
#include "runner/run.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "runner/clash.h"
#include "runner/demo_file.h"
#include "runner/install_layout.h"
#include "runner/kept_window.h"
#include "runner/program_file.h"
#include "runner/progress.h"
#include "runner/record.h"
#include "runner/replay.h"
#include "runner/shots.h"

// A shown replay is a film of the game, at the pace the game keeps live: a frame every 30 ms.
static const int SHOWN_REPLAY_FRAME_MS = 30;

GameRun::GameRun() = default;

// Members go in reverse: the screenshots' thread stops before the rest, the recording (were it
// never stopped) keeps its part file, and the replay outlives the recording that reads it.
GameRun::~GameRun() = default;

bool GameRun::Prepare(const RunOptions &options, std::string *error)
{
    // Nothing is opened for writing while one of the files could replace another.
    if (!FilesApart(options, error))
        return false;
    window_.reset(new KeptWindow(options));
    // Beside the program first: an install under another prefix than the one built for plays.
    host_.kernel.dataDirs = InstalledDataFolders(ProgramFile());
    host_.video.headless = options.headless;
    host_.video.windowed = window_->Windowed();
    host_.video.integerScaling = window_->Integer();
    host_.video.windowKeeper = window_.get();
    host_.video.displayLoss = this;
    // Nothing is heard where nothing is shown.
    host_.sound.silent = options.headless;

    // Replay first: the demo's clock and frames stand in for the system's.
    if (!options.replayPath.empty()) {
        Demo demo;
        if (!ReadDemo(options.replayPath, &demo, error))
            return false;
        if (!demo.warning.empty())
            std::fprintf(stderr, "zaf: warning: %s\n", demo.warning.c_str());
        // A long headless replay runs for minutes with nothing else to show that it is alive.
        if (options.headless)
            progress_.reset(new Progress(STDERR_FILENO, DemoLength(demo)));
        replay_.reset(new Replay(std::move(demo), progress_.get()));
        // Headless, as fast as the machine allows; shown, at the game's pace, and the real
        // Escape key ends it (the game hears only the demo's keys).
        if (!options.headless)
            replay_->Pace(SHOWN_REPLAY_FRAME_MS);
        host_.kernel.ticks = replay_.get();
        host_.input.source = replay_.get();
        host_.video.escapeCloses = true;
    }
    // The recording then sits above whichever clock and input the game is given, so that a
    // run recorded while replaying writes the demo's own start tick and frames; a replay that
    // runs out ends the demo on its last frame.
    if (!options.recordPath.empty()) {
        recording_.reset(new Recording);
        if (!recording_->Start(options.recordPath, host_.kernel.ticks, replay_.get(), error))
            return false;
        host_.kernel.ticks = recording_.get();
        host_.input.tap = recording_.get();
    }

    shots_.reset(new Screenshots(options.shots));
    host_.video.frameSinks.push_back(shots_.get());
    return true;
}

void GameRun::ShowFramesTo(FrameSink *sink)
{
    host_.video.frameSinks.push_back(sink);
}

void GameRun::ListenForEnd(EndNotice *notice)
{
    host_.video.endNotice = notice;
}

int GameRun::Finish(int status)
{
    if (finished_)
        return status;
    finished_ = true;
    if (progress_)
        progress_->End();
    if (window_)
        window_->Keep();
    std::string error;
    if (recording_ && !recording_->Stop(&error)) {
        std::fprintf(stderr, "zaf: %s\n", error.c_str());
        if (status == 0)
            status = 1;
    }
    if (shots_ && !shots_->AllSaved() && status == 0)
        status = 1;
    return status;
}

void GameRun::DisplayLost()
{
    Finish(1);
}
