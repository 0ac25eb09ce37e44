// install_layout.cpp -- the folders the game's data was installed in, from where the program is
#include "runner/install_layout.h"

#include <algorithm>

#if !defined(ZAF_DATA_DIR) || !defined(ZAF_LAYOUT_BINDIR) || !defined(ZAF_LAYOUT_DATADIR)
#error "ZAF_DATA_DIR, ZAF_LAYOUT_BINDIR and ZAF_LAYOUT_DATADIR must say how the build installs"
#endif

namespace {

// Where an install puts the program and its data, each relative to the prefix.
struct Layout {
    const char *bin;
    const char *data;
};

// This build's own first (empty where either folder was configured absolute, and then tied to
// the prefix); then the usual ones, so that a program moved into either keeps its data.
const Layout LAYOUTS[] = {
    {ZAF_LAYOUT_BINDIR, ZAF_LAYOUT_DATADIR},
    {"bin", "share/zaf"},
    {"games", "share/games/zaf"},
};

void Add(std::vector<std::string> *folders, const std::string &folder)
{
    if (std::find(folders->begin(), folders->end(), folder) == folders->end())
        folders->push_back(folder);
}

} // namespace

std::vector<std::string> InstalledDataFolders(const std::string &programFile)
{
    std::vector<std::string> folders;
    size_t slash = programFile.rfind('/');
    if (!programFile.empty() && programFile[0] == '/' && slash != std::string::npos) {
        std::string folder = programFile.substr(0, slash);
        for (const Layout &layout : LAYOUTS) {
            std::string bin = std::string("/") + layout.bin;
            if (layout.bin[0] == '\0' || layout.data[0] == '\0' || folder.size() < bin.size() ||
                folder.compare(folder.size() - bin.size(), bin.size(), bin) != 0)
                continue;
            Add(&folders, folder.substr(0, folder.size() - bin.size()) + "/" + layout.data);
        }
    }
    Add(&folders, ZAF_DATA_DIR);
    return folders;
}
