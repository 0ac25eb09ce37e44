// kernel.h -- what the host table sets in the kernel calls (platform only)
#pragma once

#include <string>

#include "platform/wintypes.h"

// From the host table, once at start-up: what stands in for the system's clock; null for none.
void ConfigureTicks(DWORD (*readTicks)(void));

// From the host table, once at start-up: reads the data places from the environment
// ($ZAF_DATA_DIR, $XDG_DATA_HOME/zaf, each of $XDG_DATA_DIRS with /zaf) and adds builtIn last.
void ConfigureDataPath(const char *builtIn);
// The path to open for a name the game asks for: the name itself when the working directory
// has it (or it is absolute), else the same name in the first data place that has it.
std::string FindDataFile(const char *fileName);
// Says on stderr where a relative name was looked for and not found.
void ReportDataFileMissing(const char *fileName);

// SIGHUP and SIGQUIT, from OpenWindowSystem to CloseWindowSystem, only mark that the game should
// end; the event pump asks the window to close.
void CatchEndSignals(void);
void ReleaseEndSignals(void);
bool EndSignalled(void);
void ForgetEndSignal(void);
