// settings.cpp -- the settings file: INI text read through libinih, replaced whole when written
#include "runner/settings.h"

#include <fcntl.h>
#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "runner/file_keeper.h"

namespace {

// A settings file is a few lines; anything much larger is not one.
const size_t MAX_SETTINGS_BYTES = 64 * 1024;
// A window smaller than the platform's least, or larger than any display, is a damaged value.
const long LEAST_SIDE = 160;
const long MOST_SIDE = 32767;
const long MOST_PLACE = 32767;

// The settings being read, and the first thing wrong with them.
struct Reading {
    Settings settings;
    bool placedX = false;
    bool placedY = false;
    std::string problem;
};

// A whole decimal number, a minus sign allowed, within [low, high]; nothing else.
bool ParseRangedNumber(const char *text, long low, long high, int *value)
{
    const char *digits = text[0] == '-' ? text + 1 : text;
    if (!*digits || std::strspn(digits, "0123456789") != std::strlen(digits))
        return false;
    errno = 0;
    long n = std::strtol(text, nullptr, 10);
    if (errno == ERANGE || n < low || n > high)
        return false;
    *value = (int)n;
    return true;
}

// libinih calls this for each name = value; 0 marks the line as wrong.
int TakeSetting(void *user, const char *section, const char *name, const char *value)
{
    Reading *reading = static_cast<Reading *>(user);
    Settings &s = reading->settings;
    std::string key = std::string(section) + "." + name;
    bool good = true;
    std::string wanted;
    if (key == "window.mode") {
        good = !std::strcmp(value, "window") || !std::strcmp(value, "fullscreen");
        s.windowed = !std::strcmp(value, "window");
        wanted = "'window' or 'fullscreen'";
    } else if (key == "window.width" || key == "window.height") {
        good = ParseRangedNumber(value, LEAST_SIDE, MOST_SIDE,
                          key == "window.width" ? &s.width : &s.height);
        wanted = "a whole number from " + std::to_string(LEAST_SIDE) + " to " +
                 std::to_string(MOST_SIDE);
    } else if (key == "window.x" || key == "window.y") {
        bool isX = key == "window.x";
        good = ParseRangedNumber(value, -MOST_PLACE, MOST_PLACE, isX ? &s.x : &s.y);
        (isX ? reading->placedX : reading->placedY) = good;
        wanted = "a whole number from " + std::to_string(-MOST_PLACE) + " to " +
                 std::to_string(MOST_PLACE);
    } else if (key == "picture.scaling") {
        good = !std::strcmp(value, "sharp") || !std::strcmp(value, "integer");
        s.integer = !std::strcmp(value, "integer");
        wanted = "'sharp' or 'integer'";
    }
    // Anything else may be a later program's: it is left alone.
    if (!good && reading->problem.empty())
        reading->problem = "'" + std::string(name) + "' in [" + section + "] must be " + wanted;
    return good ? 1 : 0;
}

// All of a regular file of at most MAX_SETTINGS_BYTES, without blocking on anything else.
// errno-style reason in *why when it cannot be had; ENOENT left for the caller to see.
bool ReadSmallFile(const std::string &path, std::string *text, std::string *why, int *error)
{
    *error = 0;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        *why = std::strerror(errno);
        return false;
    }
    struct stat about = {};
    bool ok = fstat(fd, &about) == 0;
    if (ok && !S_ISREG(about.st_mode)) {
        *why = "not a regular file";
        ok = false;
    } else if (ok && (size_t)about.st_size > MAX_SETTINGS_BYTES) {
        *why = "larger than " + std::to_string(MAX_SETTINGS_BYTES / 1024) + " KiB";
        ok = false;
    }
    char chunk[4096];
    while (ok) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *why = std::strerror(errno);
            ok = false;
        } else if (got == 0) {
            break;
        } else if (text->size() + (size_t)got > MAX_SETTINGS_BYTES) {
            // It grew while being read.
            *why = "larger than " + std::to_string(MAX_SETTINGS_BYTES / 1024) + " KiB";
            ok = false;
        } else {
            text->append(chunk, (size_t)got);
        }
    }
    close(fd);
    return ok;
}

// Makes the folder unless it is there; the XDG rules give a new config home to its user alone.
bool MakeFolder(const std::string &folder, mode_t mode)
{
    return mkdir(folder.c_str(), mode) == 0 || errno == EEXIST;
}

} // namespace

std::string SettingsPath(void)
{
    const char *configHome = getenv("XDG_CONFIG_HOME");
    const char *home = getenv("HOME");
    if (configHome != nullptr && configHome[0] == '/')
        return std::string(configHome) + "/zaf/zaf.conf";
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.config/zaf/zaf.conf";
    return "";
}

SettingsRead ReadSettings(const std::string &path, Settings *settings, std::string *why)
{
    *settings = Settings();
    std::string text;
    int error = 0;
    if (!ReadSmallFile(path, &text, why, &error)) {
        if (error == ENOENT) {
            why->clear();
            return SETTINGS_ABSENT;
        }
        *why = QuoteText(path) + ": " + *why;
        return SETTINGS_DAMAGED;
    }
    if (text.find('\0') != std::string::npos) {
        *why = QuoteText(path) + ": not text";
        return SETTINGS_DAMAGED;
    }
    Reading reading;
    int line = ini_parse_string(text.c_str(), TakeSetting, &reading);
    if (line != 0) {
        *why = QuoteText(path) + ":" + std::to_string(line) + ": " +
               (reading.problem.empty() ? std::string("not a setting line") : reading.problem);
        return SETTINGS_DAMAGED;
    }
    // A place is both numbers or neither.
    reading.settings.placed = reading.placedX && reading.placedY;
    if (reading.placedX != reading.placedY) {
        *why = QuoteText(path) + ": the window's place needs both x and y";
        return SETTINGS_DAMAGED;
    }
    *settings = reading.settings;
    return SETTINGS_READ;
}

bool WriteSettings(const std::string &path, const Settings &settings, std::string *why)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    size_t parentSlash = folder.rfind('/');
    if (parentSlash != std::string::npos && parentSlash > 0)
        MakeFolder(folder.substr(0, parentSlash), 0700);
    if (!MakeFolder(folder, 0755)) {
        *why = "cannot make " + QuoteText(folder) + ": " + std::strerror(errno);
        return false;
    }
    std::string text = "# zaf.conf -- zaf's settings, written when the game ends; options given "
                       "on the command line win\n[window]\n";
    text += std::string("mode = ") + (settings.windowed ? "window" : "fullscreen") + "\n";
    text += "width = " + std::to_string(settings.width) + "\n";
    text += "height = " + std::to_string(settings.height) + "\n";
    if (settings.placed) {
        text += "x = " + std::to_string(settings.x) + "\n";
        text += "y = " + std::to_string(settings.y) + "\n";
    }
    text += std::string("\n[picture]\nscaling = ") + (settings.integer ? "integer" : "sharp") +
            "\n";

    // A link (a dotfile kept elsewhere) stays a link: the file it names is the one replaced.
    std::string target = path;
    struct stat about = {};
    if (lstat(path.c_str(), &about) == 0 && S_ISLNK(about.st_mode)) {
        char *resolved = realpath(path.c_str(), nullptr);
        char named[PATH_MAX] = "";
        ssize_t size = 0;
        if (resolved) {
            target = resolved;
        } else if ((size = readlink(path.c_str(), named, sizeof named - 1)) > 0) {
            // A link to a file not made yet.
            named[size] = '\0';
            target = named[0] == '/' ? std::string(named) : folder + "/" + named;
        }
        free(resolved);
    }
    // Written beside the file and renamed over it: a reader sees the old file or the new one,
    // never half of either, and a full disk leaves the old one. A new file is readable by all,
    // as dotfiles are, unless the umask says otherwise; a replaced one keeps its permissions.
    if (!WriteFileAside(target, text.data(), text.size(), Placing::REPLACING, 0644)) {
        *why = "cannot write " + QuoteText(target) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
