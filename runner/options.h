// options.h -- the program's command line: how to show the game and where its input comes from
#pragma once

#include <string>
#include <vector>

#include "runner/screenshot.h"

struct RunOptions {
    // Neither of a pair given: as the settings file says.
    bool windowed = false;    // a window instead of covering the desktop
    bool fullScreen = false;  // covering the desktop
    bool headless = false;    // SDL's offscreen video and no sound device: nothing shown or heard
    bool integer = false;     // enlarge by whole factors only, with black borders
    bool sharp = false;       // enlarge by a whole factor, then smoothly to fit
    std::string recordPath;   // write a demo of this run here
    std::string replayPath;   // take the input snapshots from this demo
    std::vector<ShotRequest> shots;
};

// What ParseOptions decided.
enum OptionsVerdict { OPTIONS_RUN, OPTIONS_DONE, OPTIONS_BAD };

// Fills options from argv. OPTIONS_DONE after --help or --version (what to print in *out);
// OPTIONS_BAD with the one problem, in a few words, in *error.
OptionsVerdict ParseOptions(int argc, char **argv, RunOptions *options, std::string *error,
                            std::string *out);
