// kept_window.h -- the window's mode, size and place and the scaling, kept between games in the
// settings file: read as a shown run starts, written as its window goes
#pragma once

#include <string>

#include "platform/host.h"
#include "runner/options.h"
#include "runner/settings.h"

class KeptWindow : public WindowKeeper {
public:
    // Reads the settings file, unless the run is headless, and lets the options win over it. A
    // file that cannot be read is said in one warning, and then neither used nor written.
    explicit KeptWindow(const RunOptions &options);

    bool Windowed() const { return settings_.windowed; }
    bool Integer() const { return settings_.integer; }

    WindowPlace KeptPlace() const override;
    void WindowLeft(bool windowed, const WindowPlace &place) override;

    // Writes the settings as the window was left, once, and only when it was; a failure is said
    // and changes nothing else.
    void Keep();

private:
    Settings settings_;
    std::string path_;
    // Not for a headless run, which shows no window, nor over a file that could not be read.
    bool toWrite_ = false;
    bool leftSeen_ = false;
};
