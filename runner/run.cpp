// run.cpp -- fills the host table from the options: the one place the run's sources are chosen
#include "runner/run.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include "runner/demo_file.h"
#include "runner/record.h"
#include "runner/replay.h"
#include "runner/screenshot.h"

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

// By device and inode, as two spellings of one path ("./x.dem", "../d/x.dem") are the same file.
static bool SameFile(const std::string &one, const std::string &other)
{
    struct stat a = {};
    struct stat b = {};
    return stat(one.c_str(), &a) == 0 && stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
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

    // Replay first: the demo's clock and frames stand in for the system's.
    if (!options.replayPath.empty()) {
        // The recording would replace the demo it plays, or start its part file over it.
        const std::string &record = options.recordPath;
        if (!record.empty() && (SameFile(options.replayPath, record) ||
                                SameFile(options.replayPath, record + ".part"))) {
            *error = "--record and --replay name the same file (" + options.replayPath + ")";
            return false;
        }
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
        if (!StartRecording(options.recordPath, host->readTicks, error)) {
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
