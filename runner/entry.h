// entry.h -- the program from its command line to its exit status, as the desktop and the page run it
#pragma once

#include "platform/host.h"

// Reads the options, prepares the run, opens the window system and plays WinMain; returns the
// status to exit with. hostReady, when given, sees the host table before it is installed (the
// page keeps each frame through it).
int RunProgram(int argc, char **argv, void (*hostReady)(HostTable *host));

// Ends a run that failed where no step could handle it (memory running out at start-up): says
// why in one line and finishes the run's files once they were opened. Returns the status, 1.
int AbandonProgram(const char *why);
