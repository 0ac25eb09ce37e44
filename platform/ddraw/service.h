// service.h -- what the host and the tests may hand the DirectDraw service: the maker of the
// object DirectDrawCreateEx gives out
#pragma once

#include "platform/wintypes.h"

// Makes the DirectDraw object for DirectDrawCreateEx, with its arguments and results.
class DirectDrawMaker {
public:
    virtual ~DirectDrawMaker() = default;
    virtual HRESULT MakeDirectDraw(GUID *device, LPVOID *directDraw, REFIID iid,
                                   IUnknown *outer) = 0;
};

// Puts maker in the place of the platform's own (a test hands out a fake); null puts the
// platform's own back. The maker is the caller's and must outlive its use.
void UseDirectDrawMaker(DirectDrawMaker *maker);
