// seam.cpp -- the hooks a test sets to stand its own objects in for the platform's
#include "platform/seam.h"

HRESULT (*directDrawCreateHook)(GUID *, LPVOID *, REFIID, IUnknown *) = nullptr;
HRESULT (*directInputCreateHook)(HINSTANCE, DWORD, REFIID, LPVOID *, IUnknown *) = nullptr;
HRESULT (*directSoundCreateHook)(GUID *, IDirectSound **, IUnknown *) = nullptr;
HRESULT (*coCreateInstanceHook)(REFCLSID, IUnknown *, DWORD, REFIID, LPVOID *) = nullptr;
void (*presentHook)(const uint16_t *, int, int, int, bool) = nullptr;
