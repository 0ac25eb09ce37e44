// run.cpp -- fills the host table from the options: the one place the run's sources are chosen
#include "runner/run.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "runner/clash.h"
#include "runner/demo_file.h"
#include "runner/progress.h"
#include "runner/record.h"
#include "runner/replay.h"
#include "runner/settings.h"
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

// The settings a shown run started from, and whether they are to be written when it ends:
// not for a headless run, which shows no window, nor over a file that could not be read.
static Settings keptSettings;
static std::string settingsPath;
static bool settingsToWrite = false;
static bool windowLeftSeen = false;

static void OnWindowLeft(bool windowed, const WindowPlace *place)
{
    windowLeftSeen = true;
    keptSettings.windowed = windowed;
    if (place->width > 0 && place->height > 0) {
        keptSettings.width = place->width;
        keptSettings.height = place->height;
    }
    keptSettings.placed = place->placed;
    keptSettings.x = place->x;
    keptSettings.y = place->y;
}

// Reads the settings file and lets the options win over it.
static void ApplySettings(const RunOptions &options, HostTable *host)
{
    keptSettings = Settings();
    settingsPath = SettingsPath();
    settingsToWrite = false;
    windowLeftSeen = false;
    if (options.headless || settingsPath.empty())
        return;
    std::string why;
    if (ReadSettings(settingsPath, &keptSettings, &why) == SETTINGS_DAMAGED) {
        std::fprintf(stderr, "zaf: warning: %s; playing with the defaults, and the file is left "
                             "as it is\n", why.c_str());
        keptSettings = Settings();
    } else {
        settingsToWrite = true;
    }
    if (options.windowed || options.fullScreen)
        keptSettings.windowed = options.windowed;
    if (options.integer || options.sharp)
        keptSettings.integer = options.integer;
    host->windowed = keptSettings.windowed;
    host->integerScaling = keptSettings.integer;
    host->window.width = keptSettings.width;
    host->window.height = keptSettings.height;
    host->window.placed = keptSettings.placed;
    host->window.x = keptSettings.x;
    host->window.y = keptSettings.y;
    host->windowLeft = OnWindowLeft;
}

// Writes the settings as the window was left; a failure is said and changes nothing else.
static void KeepSettings(void)
{
    if (!settingsToWrite || !windowLeftSeen)
        return;
    settingsToWrite = false;
    std::string why;
    if (!WriteSettings(settingsPath, keptSettings, &why))
        std::fprintf(stderr, "zaf: warning: the settings are not kept: %s\n", why.c_str());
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
    ApplySettings(options, host);

    // Replay first: the demo's clock and frames stand in for the system's.
    if (!options.replayPath.empty()) {
        Demo demo;
        if (!ReadDemo(options.replayPath, &demo, error))
            return false;
        if (!demo.warning.empty())
            std::fprintf(stderr, "zaf: warning: %s\n", demo.warning.c_str());
        // A long headless replay runs for minutes with nothing else to show that it is alive.
        if (options.headless)
            StartProgress(STDERR_FILENO, DemoLength(demo));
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
    EndProgress();
    KeepSettings();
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
