// kernel.h -- the kernel calls the rest of the platform makes: what the host table sets, the clock
// beneath the tick count, the data places and the end signals (platform only)
#pragma once

#include <string>

#include "platform/wintypes.h"

// From the host table, once at start-up: what stands in for the system's clock; null for none.
void ConfigureTicks(DWORD (*readTicks)(void));

// The steady clock beneath the tick count, and the sleep that its polling and its waits take.
class SystemTime {
public:
    virtual ~SystemTime() = default;
    // Nanoseconds on a clock that never goes back.
    virtual long long NowNs() = 0;
    // Returns once the clock has reached ns; on the page, the page has had its turn meanwhile.
    virtual void SleepUntilNs(long long ns) = 0;
};
// The machine's own clock: the system's on the desktop, the page's in the browser.
SystemTime &MachineTime(void);
// Puts time beneath the tick count in place of the one there; null gives back the machine's.
// What the policy had learnt of the program's polling is forgotten with the clock it was seen on.
void UseSystemTime(SystemTime *time);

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
