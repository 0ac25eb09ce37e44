// settings.cpp -- the settings file: read for zaf's values, and edited in place when written
#include "runner/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "runner/file_keeper.h"
#include "runner/settings_text.h"

namespace {

// A settings file is a few lines; anything much larger is not one.
const size_t MAX_SETTINGS_BYTES = 64 * 1024;
// A window smaller than the platform's least, or larger than any display, is a damaged value;
// a place is a 16-bit coordinate, as X's are.
const long LEAST_SIDE = 160;
const long MOST_SIDE = 32767;
const long LEAST_PLACE = -32768;
const long MOST_PLACE = 32767;

// What a new file starts with.
const char FIRST_LINE[] = "# zaf.conf -- zaf's settings, written when the game ends; options "
                          "given on the command line win\n";

// The settings being read, and the first thing wrong with them.
struct Reading {
    Settings settings;
    bool placedX = false;
    bool placedY = false;
    std::string problem;
};

// A whole decimal number, a minus sign allowed, within [low, high]; nothing else.
bool ParseRangedNumber(const std::string &text, long low, long high, int *value)
{
    size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (digits == text.size() || text.find_first_not_of("0123456789", digits) != std::string::npos)
        return false;
    errno = 0;
    long n = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || n < low || n > high)
        return false;
    *value = (int)n;
    return true;
}

std::string Range(long low, long high)
{
    return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

// Takes one value the file sets, if it is one of zaf's; false, with what it must be in
// *wanted, when it is one of them and out of its range.
bool TakeSetting(const SettingsText::Setting &setting, Reading *reading, std::string *wanted)
{
    Settings &s = reading->settings;
    std::string key = setting.section + "." + setting.name;
    const std::string &value = setting.value;
    if (key == "window.mode") {
        *wanted = "'window' or 'fullscreen'";
        s.windowed = value == "window";
        return value == "window" || value == "fullscreen";
    }
    if (key == "window.width" || key == "window.height") {
        *wanted = Range(LEAST_SIDE, MOST_SIDE);
        return ParseRangedNumber(value, LEAST_SIDE, MOST_SIDE,
                                 key == "window.width" ? &s.width : &s.height);
    }
    if (key == "window.x" || key == "window.y") {
        bool isX = key == "window.x";
        *wanted = Range(LEAST_PLACE, MOST_PLACE);
        bool good = ParseRangedNumber(value, LEAST_PLACE, MOST_PLACE, isX ? &s.x : &s.y);
        (isX ? reading->placedX : reading->placedY) = good;
        return good;
    }
    if (key == "picture.scaling") {
        *wanted = "'sharp' or 'integer'";
        s.integer = value == "integer";
        return value == "sharp" || value == "integer";
    }
    // Anything else may be a later program's, or the player's own: it is left alone.
    return true;
}

long Clamp(long value, long low, long high)
{
    return value < low ? low : value > high ? high : value;
}

// The settings as the file can hold them: a window dragged past the edge of X's coordinates, or
// grown past them, is written at the edge, so that what is written always reads back.
Settings InRange(const Settings &told)
{
    Settings s = told;
    s.width = (int)Clamp(s.width, LEAST_SIDE, MOST_SIDE);
    s.height = (int)Clamp(s.height, LEAST_SIDE, MOST_SIDE);
    s.x = (int)Clamp(s.x, LEAST_PLACE, MOST_PLACE);
    s.y = (int)Clamp(s.y, LEAST_PLACE, MOST_PLACE);
    return s;
}

// Puts zaf's values into the text, leaving every other line as it is.
void PutSettings(const Settings &settings, SettingsText *text)
{
    text->Set("window", "mode", settings.windowed ? "window" : "fullscreen");
    text->Set("window", "width", std::to_string(settings.width));
    text->Set("window", "height", std::to_string(settings.height));
    if (settings.placed) {
        text->Set("window", "x", std::to_string(settings.x));
        text->Set("window", "y", std::to_string(settings.y));
    } else {
        text->Remove("window", "x");
        text->Remove("window", "y");
    }
    text->Set("picture", "scaling", settings.integer ? "integer" : "sharp");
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

std::string FolderOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The file a link names, so that a link to a dotfile kept elsewhere stays a link; path itself
// when it is no link.
std::string LinkedFile(const std::string &path)
{
    struct stat about = {};
    if (lstat(path.c_str(), &about) != 0 || !S_ISLNK(about.st_mode))
        return path;
    std::string target = path;
    char *resolved = realpath(path.c_str(), nullptr);
    char named[PATH_MAX] = "";
    ssize_t size = 0;
    if (resolved) {
        target = resolved;
    } else if ((size = readlink(path.c_str(), named, sizeof named - 1)) > 0) {
        // A link to a file not made yet.
        named[size] = '\0';
        target = named[0] == '/' ? std::string(named) : FolderOf(path) + "/" + named;
    }
    free(resolved);
    return target;
}

// Whether the player has made the file, or the folder, read-only: no write permission for
// anyone (which root is held to as well: the player's chmod says so), or none for this user, or
// a read-only mount. What is not there, or not of its kind, is for the write to find.
bool IsReadOnly(const std::string &path, bool folder)
{
    struct stat about = {};
    if (stat(path.c_str(), &about) != 0 || (folder ? !S_ISDIR(about.st_mode)
                                                   : !S_ISREG(about.st_mode)))
        return false;
    if ((about.st_mode & 0222) == 0)
        return true;
    return access(path.c_str(), folder ? W_OK | X_OK : W_OK) != 0 &&
           (errno == EACCES || errno == EPERM || errno == EROFS);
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
    SettingsText lines(text);
    Reading reading;
    int badLine = 0;
    for (const SettingsText::Setting &setting : lines.Settings()) {
        std::string wanted;
        if (!TakeSetting(setting, &reading, &wanted) && badLine == 0) {
            badLine = setting.line;
            reading.problem = "'" + setting.name + "' in [" + setting.section + "] must be " +
                              wanted;
        }
    }
    int strange = lines.FirstStrangeLine();
    if (strange != 0 && (badLine == 0 || strange < badLine)) {
        badLine = strange;
        reading.problem = "not a setting line";
    }
    if (badLine != 0) {
        *why = QuoteText(path) + ":" + std::to_string(badLine) + ": " + reading.problem;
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

SettingsWrite WriteSettings(const std::string &path, const Settings &settings, std::string *why)
{
    std::string target = LinkedFile(path);
    // The file as it is now: the player may have edited it while the game ran.
    std::string before;
    int error = 0;
    bool existed = ReadSmallFile(target, &before, why, &error);
    // A folder on the way that is a file is said as the folder that cannot be made.
    if (!existed && error != ENOENT && error != ENOTDIR) {
        *why = QuoteText(target) + ": " + *why + "; it is left as it is";
        return SETTINGS_NOT_WRITTEN;
    }
    if (!existed)
        before = FIRST_LINE;
    SettingsText text(before);
    int strange = text.FirstStrangeLine();
    if (before.find('\0') != std::string::npos || strange != 0) {
        *why = QuoteText(target) + (strange != 0 ? ":" + std::to_string(strange) + ": not a "
                                                   "setting line" : std::string(": not text")) +
               "; it is left as it is";
        return SETTINGS_NOT_WRITTEN;
    }
    PutSettings(InRange(settings), &text);
    std::string after = text.Text();
    if (existed && after == before)
        return SETTINGS_WRITTEN;

    // A file, or a folder, the player made read-only is the player's word that it stays so.
    std::string folder = FolderOf(target);
    if (existed && IsReadOnly(target, false)) {
        *why = QuoteText(target);
        return SETTINGS_READ_ONLY;
    }
    std::string parent = FolderOf(folder);
    struct stat about = {};
    bool folderThere = stat(folder.c_str(), &about) == 0;
    const std::string &holder = folderThere ? folder : parent;
    if (IsReadOnly(holder, true)) {
        *why = QuoteText(holder);
        return SETTINGS_READ_ONLY;
    }
    // The folders of the settings' own place are made; those a link names are the player's.
    if (!folderThere && target == path && parent != folder && parent != "/")
        MakeFolder(parent, 0700);
    if (!folderThere && target == path && !MakeFolder(folder, 0755)) {
        *why = "cannot make " + QuoteText(folder) + ": " + std::strerror(errno);
        return SETTINGS_NOT_WRITTEN;
    }
    // Written beside the file and renamed over it: a reader sees the old file or the new one,
    // never half of either, and a full disk leaves the old one. A new file is readable by all,
    // as dotfiles are, unless the umask says otherwise; a replaced one keeps its permissions.
    if (!WriteFileAside(target, after.data(), after.size(), Placing::REPLACING, 0644)) {
        *why = "cannot write " + QuoteText(target) + ": " + std::strerror(errno);
        return SETTINGS_NOT_WRITTEN;
    }
    return SETTINGS_WRITTEN;
}
