// service.h -- what the host, COM and the tests may know of the sound service
#pragma once

#include "platform/com/com_object.h"
#include "platform/wintypes.h"

struct IDirectSound;

// What the program around the game sets for sound.
struct SoundHost {
    // Nothing is to be heard: no audio device is ever opened.
    bool silent = false;
};
// Takes the sound's part of the host, once, before the window system opens.
void ConfigureSound(const SoundHost &host);

// Makes the sound object for DirectSoundCreate, with its arguments and results.
class DirectSoundMaker {
public:
    virtual ~DirectSoundMaker() = default;
    virtual HRESULT MakeDirectSound(GUID *device, IDirectSound **directSound,
                                    IUnknown *outer) = 0;
};
// Puts maker in the place of the platform's own (a test hands out a fake); null puts the
// platform's own back. The maker is the caller's and must outlive its use.
void UseDirectSoundMaker(DirectSoundMaker *maker);

// The maker of DirectMusic's performance and loader, which the host registers with COM.
ClassMaker *MusicClassMaker(void);
