// data_path.cpp -- where the game's files are looked for when the working directory lacks them
#include <errno.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"

// Best first; read from the environment once, when the host is installed.
static std::vector<std::string> dataPlaces;
// Whether a missing name has said where it was looked for since then: every other one was
// looked for in the same places, and a run that finds no picture at all says it once.
static bool placesTold = false;

static void AddDataPlace(const std::string &place)
{
    if (place.empty())
        return;
    for (const std::string &known : dataPlaces)
        if (known == place)
            return;
    dataPlaces.push_back(place);
}

// The XDG base directories must be absolute: anything else in them is ignored, and an unset or
// empty one means its documented default.
std::string UserDataHome(void)
{
    const char *dataHome = getenv("XDG_DATA_HOME");
    const char *home = getenv("HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
        return dataHome;
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share";
    return "";
}

void ConfigureDataPath(const std::vector<std::string> &installed)
{
    dataPlaces.clear();
    placesTold = false;
    const char *own = getenv("ZAF_DATA_DIR");
    if (own != nullptr)
        AddDataPlace(own);
    std::string userData = UserDataHome();
    if (!userData.empty())
        AddDataPlace(userData + "/zaf");
    const char *dirs = getenv("XDG_DATA_DIRS");
    std::string list = dirs != nullptr && dirs[0] != '\0' ? dirs : "/usr/local/share:/usr/share";
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        if (list[start] == '/')
            AddDataPlace(list.substr(start, end - start) + "/zaf");
        start = end + 1;
    }
    for (const std::string &place : installed)
        AddDataPlace(place);
}

static bool IsSearched(const char *fileName)
{
    return fileName[0] != '\0' && fileName[0] != '/';
}

// Why each data place did not have the last name looked for, when it was not simply missing
// (a name too long, a folder that may not be searched); empty for missing.
static std::vector<int> placeFailures;

std::string FindDataFile(const char *fileName)
{
    struct stat about = {};
    placeFailures.assign(dataPlaces.size(), 0);
    // Only a name that is not there is looked for elsewhere; one that cannot be read is reported.
    if (!IsSearched(fileName) || stat(fileName, &about) == 0 ||
        (errno != ENOENT && errno != ENOTDIR))
        return fileName;
    for (size_t i = 0; i < dataPlaces.size(); i++) {
        std::string path = dataPlaces[i] + "/" + fileName;
        if (stat(path.c_str(), &about) == 0)
            return path;
        if (errno != ENOENT && errno != ENOTDIR)
            placeFailures[i] = errno;
    }
    return fileName;
}

void ReportDataFileMissing(const char *fileName)
{
    if (!IsSearched(fileName) || placesTold)
        return;
    placesTold = true;
    // The places come from the environment: quoted, so that neither a control byte nor a page
    // of text reaches the terminal.
    std::string places = "the working directory";
    for (size_t i = 0; i < dataPlaces.size(); i++) {
        places += ", " + QuoteText(dataPlaces[i]);
        if (i < placeFailures.size() && placeFailures[i] != 0)
            places += std::string(" (") + strerror(placeFailures[i]) + ")";
    }
    fprintf(stderr, "zaf: %s is in none of: %s\n", fileName, places.c_str());
}
