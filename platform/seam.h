// seam.h -- hooks through which a test puts its own objects in place of the platform's
#pragma once

#include <cstdint>

#include "platform/wintypes.h"

struct IDirectSound;

// When a hook is set, the matching module entry point calls it instead of making a real object.
extern HRESULT (*directDrawCreateHook)(GUID *device, LPVOID *directDraw, REFIID iid,
                                       IUnknown *outer);
extern HRESULT (*directInputCreateHook)(HINSTANCE instance, DWORD version, REFIID iid,
                                        LPVOID *directInput, IUnknown *outer);
extern HRESULT (*directSoundCreateHook)(GUID *device, IDirectSound **directSound,
                                        IUnknown *outer);
extern HRESULT (*coCreateInstanceHook)(REFCLSID classId, IUnknown *outer, DWORD context,
                                       REFIID iid, LPVOID *object);

// Sees every present as it is shown, counted (one of the program's frames) or not (a fill or
// text on the primary), 5.6.5 pixels valid until that surface is drawn on again; and a null
// frame when a presenter opens or closes.
extern void (*presentHook)(const uint16_t *pixels, int width, int height, int pitch,
                           bool counted);
