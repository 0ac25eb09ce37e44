// clash.cpp -- the files a run names must be distinct: none may be written over another
#include "runner/clash.h"

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "platform/host.h"

namespace {

// One file the run reads or writes, as the user named it and as it is compared.
struct NamedFile {
    std::string option; // "--record 'FILE'", as the message names it
    std::string resolved;
    bool there;
    dev_t device;
    ino_t inode;
};

// The path with its folder made absolute and free of links, "." and ".."; the path itself when
// the folder cannot be resolved (it will then fail to open, and say so).
std::string Resolve(const std::string &path)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") {
        folder = path;
        leaf = "";
    }
    char *real = realpath(folder.c_str(), nullptr);
    if (real == nullptr)
        return path;
    std::string resolved = real;
    free(real);
    return leaf.empty() ? resolved : resolved + (resolved == "/" ? "" : "/") + leaf;
}

NamedFile Name(const std::string &option, const std::string &path)
{
    NamedFile file = {option, Resolve(path), false, 0, 0};
    struct stat about = {};
    if (stat(path.c_str(), &about) == 0) {
        file.there = true;
        file.device = about.st_dev;
        file.inode = about.st_ino;
    }
    return file;
}

bool Same(const NamedFile &one, const NamedFile &other)
{
    if (one.resolved == other.resolved)
        return true;
    return one.there && other.there && one.device == other.device && one.inode == other.inode;
}

} // namespace

bool FilesApart(const RunOptions &options, std::string *error)
{
    std::vector<NamedFile> files;
    const std::string &replay = options.replayPath;
    const std::string &record = options.recordPath;
    if (!replay.empty())
        files.push_back(Name("--replay " + QuoteText(replay), replay));
    if (!record.empty()) {
        files.push_back(Name("--record " + QuoteText(record), record));
        files.push_back(Name("the part file of --record " + QuoteText(record), record + ".part"));
    }
    for (const ShotRequest &shot : options.shots)
        files.push_back(Name("--screenshot " + std::to_string(shot.present) + " " +
                                 QuoteText(shot.path), shot.path));
    // Only the replay is read, and it comes first: every pair has a file written.
    for (size_t i = 0; i < files.size(); i++)
        for (size_t j = i + 1; j < files.size(); j++)
            if (Same(files[i], files[j])) {
                *error = files[i].option + " and " + files[j].option + " name the same file";
                return false;
            }
    return true;
}
