// shown_frame.cpp -- every unit test program starts with the platform's defaults installed, and
// keeps a record of what each present showed
#include "tests/support/shown_frame.h"

#include <gtest/gtest.h>

#include "platform/host.h"
#include "platform/seam.h"

namespace {

const uint16_t *shownPixels = nullptr;
int shownWidth = 0;
int shownHeight = 0;
int shownPitch = 0;
long framesPresented = 0;

void NotePresent(const uint16_t *pixels, int width, int height, int pitch, bool counted)
{
    shownPixels = pixels;
    shownWidth = width;
    shownHeight = height;
    shownPitch = pitch;
    framesPresented += counted;
}

// Before the first test: the host table's defaults, as the program installs its own.
struct PlatformDefaults : ::testing::Environment {
    void SetUp() override
    {
        InstallHost(nullptr);
        presentHook = NotePresent;
    }
};

::testing::Environment *const platformDefaults =
    ::testing::AddGlobalTestEnvironment(new PlatformDefaults);

} // namespace

const uint16_t *ShownFrame(int *width, int *height, int *pitch)
{
    *width = shownWidth;
    *height = shownHeight;
    *pitch = shownPitch;
    return shownPixels;
}

long PresentCount(void)
{
    return framesPresented;
}
