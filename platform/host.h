// host.h -- what the program around the game hands the platform before WinMain: how frames are
// shown, and the objects the clock, the input and each frame come from and go to
#pragma once

#include "platform/dinput/service.h"
#include "platform/dsound/service.h"
#include "platform/kernel/kernel.h"
#include "platform/video/video.h"
#include "platform/window/window.h"

// Each service's part; every field may stay empty: the desktop, its devices and the system's
// clock are then used. The objects the parts point to are the caller's and must outlive the
// run.
struct Host {
    KernelHost kernel;
    VideoHost video;
    InputHost input;
    SoundHost sound;
};

// Hands each service its part. Called before OpenWindowSystem; a test that makes platform
// objects without it gets the defaults, and Host() gives them back.
void InstallHost(const Host &host);

// Starts the font search and SDL's video and events; false when there is no display, with the
// reason in *why ("cannot open the display ':1'").
bool OpenWindowSystem(const char **why);
// Forgets the window and its queue, closes the fonts and stops SDL; after WinMain has returned.
void CloseWindowSystem(void);
