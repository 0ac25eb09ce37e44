// settings.h -- what the game keeps between runs: the window's mode, size and place, the scaling,
// in a file the player may edit too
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
// cannot be read, or holds a line that is not INI text (see settings_text.h), or one of zaf's
// values out of its range, leaves the defaults too, with the reason in *why. Settings it does not
// know are left for others. Never blocks (a FIFO is refused) and reads no more than a settings
// file can hold.
SettingsRead ReadSettings(const std::string &path, Settings *settings, std::string *why);

// What became of writing the file.
enum SettingsWrite {
    SETTINGS_WRITTEN,   // or it held these settings already
    SETTINGS_READ_ONLY, // the file or its folder is read-only: left alone, and *why names it
    SETTINGS_NOT_WRITTEN,
};

// Puts the settings into the file at path, making its folders: zaf's own values are changed or
// added, and every other line (comments, blank lines, settings and sections of others) stays
// as it is, with its line ending. Values past what the file can hold are written at the edge of
// its range. The file holds either the old text or the new one whatever happens meanwhile, and
// a link stays a link to the file it names. The reason in *why when not written.
SettingsWrite WriteSettings(const std::string &path, const Settings &settings, std::string *why);
