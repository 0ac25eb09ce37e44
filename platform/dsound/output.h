// output.h -- the sound object's audio device, opened by the first sound played (platform only)
#pragma once

#include "platform/dsound.h"

// Opens the device of a sound object that DirectSoundCreate made, unless it is open already or
// the run is silent: what the first sound played needs. The game plays none, so nothing in the
// program calls this yet and its sound object never holds a device: a game that plays nothing
// never wakes the sound server or its libraries. False, with audio left closed, when no driver
// gives an output; a failed open is not tried again for the same object.
bool OpenSoundOutput(IDirectSound *sound);
