// run.cpp -- fills the host table from the options: the one place the run's sources are chosen
#include "runner/run.h"

#include <cstdio>
#include <utility>

#include "runner/clash.h"
#include "runner/demo_file.h"
#include "runner/record.h"
#include "runner/replay.h"
#include "runner/shots.h"

#ifndef ZAF_DATA_DIR
#error "ZAF_DATA_DIR must name the folder the data is installed in"
#endif

// A shown replay is a film of the game, at the pace the game keeps live: a frame every 30 ms.
static const int SHOWN_REPLAY_FRAME_MS = 30;

static void OnFramePresented(long number, const uint16_t *pixels, int width, int height,
                             int pitch)
{
    NotePresent(number, pixels, width, height, pitch);
}

// The display gone: the recording is finished and the screenshots checked before the end.
static void OnDisplayLost(void)
{
    FinishRun(1);
}

bool PrepareRun(const RunOptions &options, HostTable *host, std::string *error)
{
    *host = HostTable();
    host->headless = options.headless;
    // Nothing is heard where nothing is shown.
    host->silent = options.headless;
    host->windowed = options.windowed;
    host->dataDir = ZAF_DATA_DIR;
    host->integerScaling = options.integer;
    // Nothing is opened for writing while one of the files could replace another.
    if (!FilesApart(options, error))
        return false;

    // Replay first: the demo's clock and frames stand in for the system's.
    if (!options.replayPath.empty()) {
        Demo demo;
        if (!ReadDemo(options.replayPath, &demo, error))
            return false;
        if (!demo.warning.empty())
            std::fprintf(stderr, "zaf: warning: %s\n", demo.warning.c_str());
        StartReplay(std::move(demo));
        host->readTicks = ReplayTick;
        host->readKeyboard = ReplayKeyboard;
        host->readMouse = ReplayMouse;
        // Headless, as fast as the machine allows; shown, at the game's pace, and the real
        // Escape key ends it (the game hears only the demo's keys).
        if (!options.headless)
            PaceReplay(SHOWN_REPLAY_FRAME_MS);
        host->escapeCloses = true;
    }
    // The recording then sits above whichever clock and input the game is given, so that a
    // run recorded while replaying writes the demo's own start tick and frames.
    if (!options.recordPath.empty()) {
        // A replay that runs out ends the demo on its last frame.
        bool (*inputEnded)(void) = options.replayPath.empty() ? nullptr : ReplayRanOut;
        if (!StartRecording(options.recordPath, host->readTicks, inputEnded, error)) {
            StopReplay();
            return false;
        }
        host->readTicks = RecordTick;
        host->tapKeyboard = RecordKeyboard;
        host->tapMouse = RecordMouse;
    }

    PlanScreenshots(options.shots);
    host->framePresented = OnFramePresented;
    host->screenshotKey = RequestScreenshot;
    host->displayLost = OnDisplayLost;
    return true;
}

int FinishRun(int status)
{
    std::string error;
    if (!StopRecording(&error)) {
        std::fprintf(stderr, "zaf: %s\n", error.c_str());
        if (status == 0)
            status = 1;
    }
    if (!AllScreenshotsSaved() && status == 0)
        status = 1;
    StopReplay();
    return status;
}
