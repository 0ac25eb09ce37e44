// settings_web.cpp -- the page keeps no settings file: its canvas takes the page's size, and the
// browser owns full screen, so there is nothing of the window's to carry to the next visit
#include "runner/settings.h"

std::string SettingsPath(void)
{
    return "";
}

SettingsRead ReadSettings(const std::string &, Settings *settings, std::string *why)
{
    *settings = Settings();
    why->clear();
    return SETTINGS_ABSENT;
}

SettingsWrite WriteSettings(const std::string &, const Settings &, std::string *why)
{
    *why = "a page keeps no settings file";
    return SETTINGS_NOT_WRITTEN;
}
