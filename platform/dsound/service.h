// service.h -- what the host and COM may know of the sound service (platform only)
#pragma once

#include "platform/wintypes.h"

// From the host table, once at start-up: a silent run opens no audio device at all.
void ConfigureSound(bool silent);

// Makes a new object of the class for CoCreateInstance; REGDB_E_CLASSNOTREG for a class that
// is not DirectMusic's performance or loader, E_NOINTERFACE for an interface it does not have.
HRESULT CreateMusicObject(REFCLSID classId, REFIID iid, LPVOID *object);
