// kept_window.cpp -- the window's mode, size and place and the scaling, kept between games in
// the settings file
#include "runner/kept_window.h"

#include <cstdio>

KeptWindow::KeptWindow(const RunOptions &options)
{
    // A headless run leaves path_ empty, so nothing is read and toWrite_ stays false.
    if (!options.headless)
        path_ = SettingsPath();
    if (!path_.empty()) {
        std::string why;
        // Only a damaged file is dropped, and settings_ is reset so that nothing half read is
        // used; every other result arms the write.
        if (ReadSettings(path_, &settings_, &why) == SETTINGS_DAMAGED) {
            std::fprintf(stderr, "zaf: warning: %s; playing with the defaults, and the file is "
                                 "left as it is\n", why.c_str());
            settings_ = Settings();
        } else {
            toWrite_ = true;
        }
    }
    // Either of a pair given decides: --fullscreen alone sets windowed to false, and neither keeps
    // the file's value.
    if (options.windowed || options.fullScreen)
        settings_.windowed = options.windowed;
    if (options.integer || options.sharp)
        settings_.integer = options.integer;
}

WindowPlace KeptWindow::KeptPlace() const
{
    WindowPlace place;
    place.width = settings_.width;
    place.height = settings_.height;
    place.placed = settings_.placed;
    place.x = settings_.x;
    place.y = settings_.y;
    return place;
}

void KeptWindow::WindowLeft(bool windowed, const WindowPlace &place)
{
    leftSeen_ = true;
    settings_.windowed = windowed;
    // A size of zero or less keeps the one already held, while the place is taken whatever it is.
    if (place.width > 0 && place.height > 0) {
        settings_.width = place.width;
        settings_.height = place.height;
    }
    settings_.placed = place.placed;
    settings_.x = place.x;
    settings_.y = place.y;
}

void KeptWindow::Keep()
{
    // toWrite_ is cleared before the write, so a failed write is not tried again by a later call.
    if (!toWrite_ || !leftSeen_)
        return;
    toWrite_ = false;
    std::string why;
    SettingsWrite wrote = WriteSettings(path_, settings_, &why);
    if (wrote == SETTINGS_READ_ONLY)
        std::fprintf(stderr, "zaf: note: %s is read-only; the settings are not kept\n",
                     why.c_str());
    else if (wrote == SETTINGS_NOT_WRITTEN)
        std::fprintf(stderr, "zaf: warning: the settings are not kept: %s\n", why.c_str());
}
