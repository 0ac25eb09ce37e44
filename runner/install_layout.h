// install_layout.h -- the folders the game's data was installed in, found from where the program
// itself is, so that an install under any prefix plays without help from the environment
#pragma once

#include <string>
#include <vector>

// The data folders for the program at programFile, best first: those its folder's place in an
// install gives (<prefix>/bin/zaf with <prefix>/share/zaf, Debian's <prefix>/games/zaf with
// <prefix>/share/games/zaf, and the layout this build installs by), then the folder the build
// was configured to install into. A program found nowhere (empty, relative) has only the last.
std::vector<std::string> InstalledDataFolders(const std::string &programFile);
