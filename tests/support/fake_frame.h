// fake_frame.h -- runs the game's real frame on fake surfaces and devices, with a clock that
// moves a millisecond a read, so that a test sees the rules in the order the frame takes them
#pragma once

#include <gmock/gmock.h>

#include <cstring>
#include <vector>

#include "display/display.h"
#include "display/pixel.h"
#include "display/surface.h"
#include "tests/fakes/ddraw_mock.h"
#include "tests/fakes/dinput_mock.h"
#include "game/frame.h"
#include "input/input.h"
#include "platform/host.h"
#include "shell/entry.h"
#include "tests/support/test_window.h"

// A tick count that goes up by one at every read: frames are held to their length without
// real waiting.
class CountingTicks : public TickSource {
public:
    DWORD ReadTicks() override { return reads++; }
    DWORD reads = 0;
};

// While it lives, the game's display and input globals are its fakes: the back buffer's Lock
// hands out pixels, the keyboard reports keys and the mouse motion; the tick count is ticks.
// The world is left as is. All is put back as it was found at the end.
class FrameFakes {
public:
    FrameFakes(const FrameFakes &) = delete;
    FrameFakes &operator=(const FrameFakes &) = delete;

protected:
    FrameFakes()
    {
        using testing::_;
        mainWindow = TestWindow();
        Host host;
        host.kernel.ticks = &ticks;
        InstallHost(host);
        backSurface = &back;
        primarySurface = &primary;
        windowedMode = 0;
        backgrounds[0] = &background;
        explosionSheet = &sheet;
        cursorSurface = &cursor;
        keyboardDevice = &keyboard;
        mouseDevice = &mouse;
        lockedBack = nullptr;
        lockedBackPitch = 0;
        pixels.assign(1024 * 768, 0);
        ON_CALL(back, Lock(_, _, _, _)).WillByDefault(FillLock(pixels.data(), 2048));
        ON_CALL(keyboard, GetDeviceState(256, _))
            .WillByDefault(testing::Invoke([this](DWORD, LPVOID data) {
                std::memcpy(data, keys, sizeof keys);
                return DI_OK;
            }));
        ON_CALL(mouse, GetDeviceState(16, _))
            .WillByDefault(testing::Invoke([this](DWORD, LPVOID data) {
                std::memcpy(data, &motion, sizeof motion);
                return DI_OK;
            }));
    }
    ~FrameFakes()
    {
        InstallHost(Host());
        mainWindow = nullptr;
        backSurface = primarySurface = nullptr;
        backgrounds[0] = explosionSheet = cursorSurface = nullptr;
        keyboardDevice = mouseDevice = nullptr;
        lockedBack = nullptr;
        lockedBackPitch = 0;
    }

    CountingTicks ticks;
    testing::NiceMock<MockSurface> back, primary, background, sheet, cursor;
    testing::NiceMock<MockInputDevice> keyboard, mouse;
    BYTE keys[256] = {};
    DIMOUSESTATE motion = {};
    std::vector<Pixel16> pixels;
};

// While it lives, GameFrame draws into its fakes and reads its mouse.
class FakeFrame : private FrameFakes {
public:
    // One whole frame with the left button held or not and the mouse moved by dx, dy.
    int Run(bool held, int32_t dx, int32_t dy)
    {
        motion = DIMOUSESTATE{};
        motion.lX = dx;
        motion.lY = dy;
        motion.rgbButtons[0] = held ? 0x80 : 0;
        return GameFrame(nullptr);
    }
};
