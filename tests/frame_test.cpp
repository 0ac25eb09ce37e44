// frame_test.cpp -- the order of a frame's calls against fake surfaces and devices
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/random.h"
#include "game/world.h"
#include "tests/support/fake_frame.h"
#include "tests/support/world_reset.h"

using testing::_;
using testing::InSequence;
using testing::IsNull;
using testing::Return;

namespace {

// Keyed blits copy the background, the sheet and the cursor with their source colour key. The fill
// blit, with null rectangles, clears the whole back surface before any of them.
const DWORD KEYED = DDBLT_WAIT | DDBLT_KEYSRC;
const DWORD FILL = DDBLT_COLORFILL | DDBLT_WAIT;

class FrameTest : public testing::Test, protected FrameFakes {
protected:
    void SetUp() override
    {
        // The test stops here when there is no main window. The queue is then emptied, so the
        // WM_DESTROY counts below see only the posts this test makes.
        ASSERT_NE(nullptr, mainWindow);
        TakeMessages(); // what an earlier test left in the queue
        // The world restarts with the cursor at x 512, and the cursor checks count from there: a
        // move of 3 gives 515 and a move of 10 gives 522.
        ResetWorld(1);
        // Blits a test does not name are allowed; the ones it names are checked.
        EXPECT_CALL(back, Blt(_, _, _, _, _)).Times(testing::AnyNumber());
    }

    // Fills the mouse snapshot as a poll would find it: relative motion dx, dy and button 0 down,
    // with bit 7 set as in the key array.
    void HoldButtonAndMove(int32_t dx, int32_t dy)
    {
        motion.lX = dx;
        motion.lY = dy;
        motion.rgbButtons[0] = 0x80;
    }
};

// InSequence makes the order itself the expectation: the clear, the 256-byte keyboard read, the
// 16-byte mouse read, the background, the lock around the trails, the sheet, the cursor, the
// device context for text, and then the flip.
TEST_F(FrameTest, CallsFollowTheFrameOrder)
{
    // As in the erased-trail test below, this count with the button held lets the frame set off an
    // explosion, so that path is covered by the order too.
    framesSinceExplosion = 6;
    HoldButtonAndMove(3, 4);
    {
        InSequence order;
        EXPECT_CALL(back, Blt(IsNull(), IsNull(), IsNull(), FILL, _));
        EXPECT_CALL(keyboard, GetDeviceState(256, _));
        EXPECT_CALL(mouse, GetDeviceState(16, _));
        EXPECT_CALL(back, Blt(IsNull(), &background, IsNull(), KEYED, IsNull()));
        EXPECT_CALL(back, Lock(IsNull(), _, DDLOCK_SURFACEMEMORYPTR | DDLOCK_WAIT, IsNull()));
        EXPECT_CALL(back, Unlock(IsNull()));
        EXPECT_CALL(back, Blt(_, &sheet, _, KEYED, IsNull()));
        EXPECT_CALL(back, Blt(_, &cursor, _, KEYED, IsNull()));
        EXPECT_CALL(back, GetDC(_));
        EXPECT_CALL(back, ReleaseDC(_));
        EXPECT_CALL(primary, Flip(IsNull(), DDFLIP_WAIT));
    }
    EXPECT_EQ(1, GameFrame(nullptr));
    EXPECT_EQ(515, cursorX) << "the cursor moves after it is drawn";
    EXPECT_GE(ticks.reads, 31u) << "the frame is held to 30 ms";
}

// The background blit comes after input is read, and the checks show that the world, the cursor
// picture, the wait and the exit keys all come after it.
TEST_F(FrameTest, FailedBackgroundBlitEndsTheFrameBeforeAnythingChanges)
{
    HoldButtonAndMove(40, 40);
    // Escape is held, so an exit request would show up if the exit-key step were reached.
    keys[0x01] = 0x80;
    framesSinceExplosion = 6;
    // Only this blit fails, and the Times(0) lines show that no later draw, lock, text or flip is
    // tried.
    EXPECT_CALL(back, Blt(IsNull(), &background, _, KEYED, _)).WillOnce(Return(DDERR_GENERIC));
    EXPECT_CALL(back, Blt(_, &sheet, _, _, _)).Times(0);
    EXPECT_CALL(back, Blt(_, &cursor, _, _, _)).Times(0);
    EXPECT_CALL(back, Lock(_, _, _, _)).Times(0);
    EXPECT_CALL(back, GetDC(_)).Times(0);
    EXPECT_CALL(primary, Flip(_, _)).Times(0);

    EXPECT_EQ(0, GameFrame(nullptr));
    EXPECT_EQ(6, framesSinceExplosion);
    EXPECT_EQ(0, trails[0].active);
    EXPECT_EQ(0, explosions[0].active);
    EXPECT_EQ(0, cursorTick) << "the cursor's picture did not advance";
    EXPECT_EQ(512, cursorX);
    EXPECT_EQ(1u, ticks.reads) << "no wait";
    EXPECT_EQ(0, TakeMessagesOf(WM_DESTROY)) << "no exit-key test";
}

// A failed GetDC comes after the world and the cursor have advanced but before the text, the flip,
// the 30 ms wait and the exit-key step, so only the earlier effects remain.
TEST_F(FrameTest, FailedDeviceContextSkipsTextPresentWaitAndExitKeys)
{
    HoldButtonAndMove(10, 0);
    keys[0x01] = 0x80;
    EXPECT_CALL(back, GetDC(_)).WillOnce(Return(DDERR_GENERIC));
    EXPECT_CALL(back, ReleaseDC(_)).Times(0);
    EXPECT_CALL(primary, Flip(_, _)).Times(0);

    EXPECT_EQ(0, GameFrame(nullptr));
    EXPECT_EQ(1, trails[0].active) << "the world advanced";
    EXPECT_EQ(522, cursorX) << "the cursor moved";
    EXPECT_EQ(1u, ticks.reads) << "no wait";
    EXPECT_EQ(0, TakeMessagesOf(WM_DESTROY));
}

// With no trail set up, each frame still locks and unlocks the back surface once, and lockedBack
// ends null after three locks and three unlocks.
TEST_F(FrameTest, BackSurfaceIsLockedInEveryFrameEvenWithNoTrail)
{
    EXPECT_CALL(back, Lock(_, _, _, _)).Times(3);
    EXPECT_CALL(back, Unlock(_)).Times(3);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(1, GameFrame(nullptr));
    EXPECT_EQ(nullptr, lockedBack);
}

// The trail's points are drawn before this frame's explosion clears it: points 0 and 1 keep their
// colour, while the head at index 2 is never drawn, because only indices below head are drawn.
TEST_F(FrameTest, TrailErasedInAFrameIsStillDrawnInThatFrame)
{
    // A trail whose head (100, 51) lies in an explosion placed at the cursor this frame.
    cursorX = 100;
    cursorY = 50;
    MoveCursor(0, 0);
    framesSinceExplosion = 6;
    Trail &trail = trails[0];
    trail.active = 1;
    trail.head = 2;
    trail.xs[0] = trail.xs[1] = trail.xs[2] = 100;
    trail.ys[0] = 49;
    trail.ys[1] = 50;
    trail.ys[2] = 51;
    trail.speedX = trail.speedY = 2;
    trail.color = 0xE71C;
    // With no motion the explosion lands on the cursor at (100, 50), one row above the head.
    HoldButtonAndMove(0, 0);

    EXPECT_EQ(1, GameFrame(nullptr));
    EXPECT_EQ(0, trail.active) << "erased by the explosion";
    // The pixels are row-major and 1024 wide, so (100, 49) is index 49*1024+100 = 50276.
    EXPECT_EQ(0xE71C, pixels[49 * 1024 + 100]);
    EXPECT_EQ(0xE71C, pixels[50 * 1024 + 100]);
    EXPECT_EQ(0, pixels[51 * 1024 + 100]) << "the head is not drawn";
}

// The lock returns a buffer 1100 pixels wide with a 2200-byte pitch, two bytes a pixel. Point (7,
// 3) must therefore land at 3*1100+7 = 3307, not at 3*1024+7 = 3079.
TEST_F(FrameTest, TrailPixelsAreAddressedThroughThePitch)
{
    std::vector<Pixel16> wide(1100 * 768, 0);
    ON_CALL(back, Lock(_, _, _, _)).WillByDefault(FillLock(wide.data(), 2200));
    Trail &trail = trails[0];
    trail.active = 1;
    trail.head = 1;
    trail.xs[0] = 7;
    trail.ys[0] = 3;
    trail.xs[1] = 7;
    trail.ys[1] = 4;
    trail.speedX = trail.speedY = 2;
    trail.color = 0x1234;
    GameFrame(nullptr);
    EXPECT_EQ(0x1234, wide[3 * 1100 + 7]);
}

// Trails are drawn a band of rows at a time, not whole one after another: the pixels must be
// those of the plain order all the same. Trails here run the whole height as the game's do,
// some from the top and some branching off midway, short ones among them, and each second one
// follows the path of the one before in another grey, so that where they cross the later one
// must win.
TEST_F(FrameTest, TrailsDrawnInBandsLeaveThePixelsOfTrailsDrawnWhole)
{
    // A fixed seed gives the same trails on every run.
    srand(12);
    for (int slot = 0; slot < MAX_TRAILS; slot++) {
        Trail &trail = trails[slot];
        // Slots 3, 10, 17 and so on stay inactive, so their points must leave no pixel.
        trail.active = slot % 7 != 3;
        trail.color = (uint32_t)(0x1000 + slot * 97);
        // Odd slots copy the previous path in their own colour, with head cut by slot % 5; slot 1,
        // for example, ends one point earlier. They are drawn later, so where they cross they must
        // cover the earlier trail.
        if (slot % 2 == 1) {
            std::memcpy(trail.xs, trails[slot - 1].xs, sizeof trail.xs);
            std::memcpy(trail.ys, trails[slot - 1].ys, sizeof trail.ys);
            trail.head = trails[slot - 1].head - slot % 5;
            continue;
        }
        int x = rand() % 1024;
        // Every fourth slot starts at a random row below 700, and the other even slots start at
        // the top row.
        int y = slot % 4 == 0 ? rand() % 700 : 0;
        // Every tenth slot is short, 0 to 8 steps. The others walk up to 1536 steps or until they
        // reach row 768.
        int points = slot % 10 == 0 ? rand() % 9 : 1536;
        trail.head = 0;
        for (int i = 0; i <= points && y < 768; i++) {
            trail.xs[i] = x;
            trail.ys[i] = y;
            trail.head = i;
            // Each step goes down one row or one column sideways. Adding 1023 modulo 1024 is a
            // step left with wraparound, so column 0 goes to 1023.
            if (rand() % 2)
                y++;
            else
                x = (x + (rand() % 2 ? 1 : 1023)) % 1024;
        }
    }
    // The reference draws each trail whole, in slot order and only its points below head, so a
    // later slot overwrites an earlier one where they cross.
    std::vector<Pixel16> whole(1024 * 768, 0);
    for (const Trail &trail : trails)
        if (trail.active)
            for (int i = 0; i < trail.head; i++)
                whole[trail.ys[i] * 1024 + trail.xs[i]] = (Pixel16)trail.color;

    DrawTrails();
    EXPECT_EQ(nullptr, lockedBack) << "unlocked again";
    int differ = 0;
    // Every differing pixel is counted, so the failure shows how many differ, not only that one
    // does.
    for (size_t i = 0; i < whole.size(); i++)
        differ += pixels[i] != whole[i];
    EXPECT_EQ(0, differ) << "pixels unlike the trails drawn whole, one after another";
}

// Each exit key, Escape at scan code 0x01 and left Alt at 0x38, posts its own WM_DESTROY in the
// same frame.
TEST_F(FrameTest, EscapeAndLeftAltTogetherPostTwoCloseRequests)
{
    keys[0x01] = 0x80;
    keys[0x38] = 0x80;
    EXPECT_EQ(1, GameFrame(nullptr));
    EXPECT_EQ(2, TakeMessagesOf(WM_DESTROY));

    keys[0x01] = 0x7F; // bit 7 clear: not down
    keys[0x38] = 0;
    EXPECT_EQ(1, GameFrame(nullptr));
    EXPECT_EQ(0, TakeMessagesOf(WM_DESTROY));
}

// With no back surface the frame returns 0 before it even reads the keyboard.
TEST_F(FrameTest, NoDisplayMeansNoFrameAndNoCallThroughNull)
{
    backSurface = nullptr;
    EXPECT_CALL(keyboard, GetDeviceState(_, _)).Times(0);
    EXPECT_EQ(0, GameFrame(nullptr));
}

} // namespace
