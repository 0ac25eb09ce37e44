// run.h -- what the program sets up around the game before WinMain, and checks after it
#pragma once

#include <string>

#include "platform/host.h"
#include "runner/options.h"

// Reads what the options name before anything opens (a bad demo is refused here), starts the
// replay and the recording, and fills the host table. False with the reason in *error.
bool PrepareRun(const RunOptions &options, HostTable *host, std::string *error);
// Finishes the recording and checks the screenshots asked for; a file that was asked for and
// not written turns a status of 0 into 1. Returns the status to exit with.
int FinishRun(int status);
