// kernel.h -- the kernel service: the tick count and what stands in for it, the clock beneath
// it, files and data folders, and quoting outside text for a message
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/wintypes.h"

// A millisecond count for GetTickCount to give in place of the system's: a replay's virtual
// clock, or a recording's note of the first tick.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual DWORD ReadTicks() = 0;
};

// What the program around the game sets for the kernel. Empty: the system's clock, and no
// installed data folder.
struct KernelHost {
    // Stands in for the system's millisecond count behind GetTickCount; the caller's, and it
    // must outlive the run. Null: the system's.
    TickSource *ticks = nullptr;
    // The folders the game's data was installed in, best first (the one beside the program,
    // then the one it was built for): looked in last, in this order, for a file the working
    // directory lacks, after $ZAF_DATA_DIR and the XDG data folders, which are read when this
    // is handed over.
    std::vector<std::string> dataDirs;
};

// Takes the kernel's part of the host, once, before the window system opens.
void ConfigureKernel(const KernelHost &host);

// The system's own millisecond count, beneath whatever stands in for GetTickCount.
DWORD SystemTickCount(void);
// Nanoseconds on the clock beneath the tick count (a test's, when one is in place), read at
// once: for what the platform times itself, apart from the game's polling of the count.
long long SystemClockNs(void);
// Returns once the system's count has reached tick (compared across its wrap); in the browser,
// the page has its turn meanwhile.
void WaitUntilTick(DWORD tick);

// Opens path for reading without waiting on a FIFO with no writer or a device: anything but a
// regular file is refused before a byte is read. The descriptor (blocking again), or -1 with
// errno saying why: the system's reason, EISDIR for a directory, ENODEV for any other kind.
int OpenRegularFile(const char *path);

// The user's own data folder by the XDG rules: $XDG_DATA_HOME, or else $HOME/.local/share,
// each only when absolute; empty when there is neither.
std::string UserDataHome(void);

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
// Puts time beneath the tick count in place of the one there (a test's clock); null gives back
// the machine's. What the policy had learnt of the program's polling is forgotten with the
// clock it was seen on.
void UseSystemTime(SystemTime *time);

// The path to open for a name the game asks for: the name itself when the working directory
// has it (or it is absolute), else the same name in the first data place that has it.
std::string FindDataFile(const char *fileName);
// Says on stderr where a relative name was looked for and not found: once for the places as
// handed over, as every missing name was looked for in the same ones.
void ReportDataFileMissing(const char *fileName);

// The most of an outside text a message shows: a long path, not a page of it.
static const size_t QUOTE_LIMIT = 160;

// Text from outside the program (a path, a variable of the environment) as a message quotes
// it: between single quotes, at most limit bytes of it (never half a character) followed by
// "...". Printable ASCII and printable UTF-8 read as themselves; a control (C0, DEL, C1), a
// byte of invalid UTF-8, a character that reorders or hides text (bidi controls, zero-width
// ones) and the backslash are shown as \xNN a byte, so that it can neither break the message's
// line, nor reach the terminal as a control sequence, nor be read back two ways.
std::string QuoteText(const std::string &text, size_t limit = QUOTE_LIMIT);

// Within kernel/ only.
// The kernel's part of the host, as last handed over (the defaults before).
const KernelHost &KernelConfig(void);
// Reads the data places from the environment ($ZAF_DATA_DIR, $XDG_DATA_HOME/zaf, each of
// $XDG_DATA_DIRS with /zaf) and adds the installed ones after them, leaving out empty ones.
void ConfigureDataPath(const std::vector<std::string> &installed);
