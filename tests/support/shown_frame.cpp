// shown_frame.cpp -- every unit test program starts with the platform's defaults installed, and
// keeps a record of what each present showed
#include "tests/support/shown_frame.h"

#include <gtest/gtest.h>

#include "platform/host.h"

namespace {

// Sees every present, as the program's own sinks do.
class ShownFrames : public FrameSink {
public:
    void PictureShown(const ShownPicture &picture) override
    {
        last = picture;
        framesPresented += picture.frame != 0;
    }

    ShownPicture last;
    long framesPresented = 0;
};

ShownFrames shownFrames;

// Before the first test: the host's defaults, as the program installs its own, with the shown
// frames kept.
struct PlatformDefaults : ::testing::Environment {
    void SetUp() override
    {
        Host host;
        host.video.frameSinks.push_back(&shownFrames);
        InstallHost(host);
    }
};

::testing::Environment *const platformDefaults =
    ::testing::AddGlobalTestEnvironment(new PlatformDefaults);

} // namespace

const uint16_t *ShownFrame(int *width, int *height, int *pitch)
{
    *width = shownFrames.last.width;
    *height = shownFrames.last.height;
    *pitch = shownFrames.last.pitch;
    return shownFrames.last.pixels;
}

long PresentCount(void)
{
    return shownFrames.framesPresented;
}
