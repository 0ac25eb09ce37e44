// process.h -- readies the process itself before anything is opened
#pragma once

#include <string>

// Fills any of descriptors 0, 1 and 2 that is closed with /dev/null, so that no file the run
// opens (a recording's part file) takes the place of stderr and receives its messages; and
// ignores SIGPIPE and SIGXFSZ, so that a reader gone from stderr or a file size limit makes a
// write fail with its reason instead of killing the run. False with the reason in *error.
bool ReadyProcess(std::string *error);
