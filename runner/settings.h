// settings.h -- what the game keeps between runs: the window's mode, size and place, the scaling
#pragma once

#include <string>

struct Settings {
    bool windowed = false;     // a window rather than covering the desktop
    int width = 1024;          // the window's size, as a window
    int height = 768;
    bool placed = false;       // where the window stood, when known
    int x = 0;
    int y = 0;
    bool integer = false;      // enlarge by whole factors only
};

// Where the settings live: $XDG_CONFIG_HOME/zaf/zaf.conf, or else ~/.config/zaf/zaf.conf
// (each only when absolute); empty when there is neither.
std::string SettingsPath(void);

// What became of reading the file.
enum SettingsRead { SETTINGS_READ, SETTINGS_ABSENT, SETTINGS_DAMAGED };

// Reads the file at path into *settings. A file that is not there leaves the defaults; one that
// cannot be read, or holds anything but settings this program understands in the ranges it
// takes, leaves the defaults too, with the reason in *why. Never blocks (a FIFO is refused) and
// reads no more than a settings file can hold.
SettingsRead ReadSettings(const std::string &path, Settings *settings, std::string *why);

// Replaces the file at path, making its folders, so that it holds either the old settings or
// the new ones whatever happens meanwhile. False with the reason in *why.
bool WriteSettings(const std::string &path, const Settings &settings, std::string *why);
