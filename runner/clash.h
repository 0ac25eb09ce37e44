// clash.h -- the files a run names must be distinct: none may be written over another
#pragma once

#include <string>

#include "runner/options.h"

// True when the demo replayed, the recording, the recording's part file and every screenshot
// are different files; otherwise false with the two options that name one file in *error.
// Names are compared with their folders resolved ("./a.png", "d/../a.png"), and files already
// there also by device and inode (a hard link, a link to a folder).
bool FilesApart(const RunOptions &options, std::string *error);
