// world_test.cpp -- the world's rules frame by frame: generator, trails, forks, explosions, cursor
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>
#include <string>

#include "display/pixel.h"
#include "game/random.h"
#include "game/world.h"
#include "tests/support/fake_frame.h"
#include "tests/support/world_reset.h"

namespace {

// One whole frame of the game, its drawing done on fakes: the rules in the frame's own order.
void AdvanceFrame(bool held, int32_t dx = 0, int32_t dy = 0)
{
    FakeFrame frame;
    // ASSERT_EQ in a void helper returns only from the helper, so after a failure here the calling
    // test carries on with its next line.
    ASSERT_EQ(1, frame.Run(held, dx, dy));
}

int LiveTrails()
{
    int n = 0;
    // Adds up the active flags, so the count covers spawned trails and forks alike.
    for (const Trail &t : trails)
        n += t.active;
    return n;
}

int LiveExplosions()
{
    int n = 0;
    for (const Explosion &e : explosions)
        n += e.active;
    return n;
}

// A seed whose first draw, taken mod 300, is the fork roll 10 (or is not, when wanted false).
uint32_t SeedWithFirstRoll(bool forks)
{
    // Each try reseeds, so the test looks at the very first draw after srand(seed). The search
    // counts up from 1 and returns the lowest seed that fits.
    for (uint32_t seed = 1;; seed++) {
        game::srand(seed);
        if ((game::rand() % 300 == 10) == forks)
            return seed;
    }
}

// A live trail that takes no step this frame unless told: speeds 2 keep it idle for 29 frames.
void PlaceTrail(int slot, int32_t x, int32_t y, int32_t accumX = 0, int32_t accumY = 0)
{
    // With head 0 the trail is a single point. The tests below pass an accumulator of 58 to make
    // the step land on the very next StepTrails.
    Trail &t = trails[slot];
    t.active = 1;
    t.head = 0;
    t.xs[0] = x;
    t.ys[0] = y;
    t.speedX = 2;
    t.speedY = 2;
    t.stepX = 1;
    t.accumX = accumX;
    t.accumY = accumY;
    t.color = 0x1234;
}

// The world and the generator are the process's; each test sets them as it needs, and leaves
// them as start-up would for the next.
class WorldTest : public testing::Test {
protected:
    // ResetWorld(1) puts the world and the generator back as start-up leaves them. Tests that need
    // another seed call ResetWorld themselves.
    void TearDown() override { ResetWorld(1); }
};

class Generator : public WorldTest {};
class Trails : public WorldTest {};
class Explosions : public WorldTest {};
class Cursor : public WorldTest {};
class World : public WorldTest {};

TEST_F(Generator, FollowsTheRuntimeRule)
{
    // These five values pin the sequence from seed 1, so any change to the generator fails here.
    game::srand(1);
    for (int want : {41, 18467, 6334, 26500, 19169})
        EXPECT_EQ(want, game::rand());
}

TEST_F(Trails, SpawnDrawsColumnSpeedsDirectionAndGreyInThatOrder)
{
    // The five draws are read first, then the generator is reseeded, so SpawnTrail takes the same
    // five values in the order the checks below spell out.
    ResetWorld(7);
    int draws[5];
    for (int &d : draws)
        d = game::rand();
    game::srand(7);
    SpawnTrail();
    const Trail &t = trails[0];
    EXPECT_EQ(1, t.active);
    EXPECT_EQ(draws[0] % 1024, t.xs[0]);
    EXPECT_EQ(0, t.ys[0]);
    EXPECT_EQ(draws[1] % 10 + 2, t.speedX);
    EXPECT_EQ(draws[2] % 20 + t.speedX, t.speedY);
    EXPECT_EQ(draws[3] % 2 == 0 ? -1 : 1, t.stepX);
    // Grey level: a draw ending in 0 gives (16 - 0) * 14 = 224, and one ending in 9 gives 7 * 14 =
    // 98.
    int g = (16 - draws[4] % 10) * 14;
    EXPECT_EQ(Pack565(g, g, g), t.color);
}

TEST_F(Trails, ButtonHeldSpawnsATrailEveryFrameAndAnExplosionEverySixth)
{
    ResetWorld(99);
    int placedIn[4] = {};
    int placed = 0;
    for (int frame = 1; frame <= 25; frame++) {
        int before = LiveExplosions();
        AdvanceFrame(true);
        // One new trail each frame, and within these 25 frames none forks, retires or is erased.
        EXPECT_EQ(frame, LiveTrails()) << "frame " << frame;
        if (LiveExplosions() > before && placed < 4)
            placedIn[placed++] = frame;
    }
    // The first explosion comes in frame 7, then one every sixth frame. None of them lives out its
    // 240 frames inside this loop.
    EXPECT_EQ(7, placedIn[0]);
    EXPECT_EQ(13, placedIn[1]);
    EXPECT_EQ(19, placedIn[2]);
    EXPECT_EQ(25, placedIn[3]);
    // A trail is stepped in the frame it is spawned.
    EXPECT_EQ(trails[24].speedX, trails[24].accumX);
}

TEST_F(Trails, AllSlotsAreLiveWithin150HeldFrames)
{
    ResetWorld(5);
    MoveCursor(2000, 2000); // explosions in the far corner erase nothing
    for (int frame = 1; frame <= 150; frame++)
        AdvanceFrame(true);
    // Forks count too, so the table may fill before all 150 spawns have run.
    EXPECT_EQ(MAX_TRAILS, LiveTrails());
}

// Released, the button starts no trail, and the trails under way go on growing.
TEST_F(Trails, KeepGrowingAfterTheButtonIsReleased)
{
    ResetWorld(3);
    MoveCursor(2000, 2000); // explosions in the far corner erase nothing
    for (int frame = 1; frame <= 10; frame++)
        AdvanceFrame(true);
    ASSERT_EQ(10, LiveTrails());
    int32_t heads[10];
    for (int slot = 0; slot < 10; slot++)
        heads[slot] = trails[slot].head;
    // The slowest trail steps once in 30 frames.
    for (int frame = 1; frame <= 60; frame++)
        AdvanceFrame(false);
    for (int slot = 0; slot < 10; slot++) {
        EXPECT_EQ(1, trails[slot].active) << "slot " << slot;
        // Two steps in 60 frames is the least the slowest trail can manage.
        EXPECT_GE(trails[slot].head, heads[slot] + 2) << "slot " << slot;
    }
    // Any trail more is a fork, born where its parent had got to, never at the top.
    for (int slot = 10; slot < MAX_TRAILS; slot++)
        if (trails[slot].active)
            EXPECT_GT(trails[slot].ys[0], 0) << "slot " << slot;
}

TEST_F(Trails, ForkWithNoFreeSlotCostsOnlyItsRoll)
{
    ResetWorld(1);
    for (int slot = 0; slot < MAX_TRAILS; slot++)
        PlaceTrail(slot, slot, 10);
    // Only slot 3 reaches a vertical step this pass, so it is the only trail that rolls for a
    // fork.
    trails[3].accumY = 58;
    uint32_t seed = SeedWithFirstRoll(true);
    game::srand(seed);
    // The first draw is the fork roll, so wantNext is the second draw.
    game::rand();
    int wantNext = game::rand();
    game::srand(seed);
    SpawnTrail(); // no slot: no draw
    StepTrails(); // one roll, no fork draws
    // If a fork had been made with no free slot, it would have used more draws and this value
    // would be off.
    EXPECT_EQ(wantNext, game::rand());
}

// wantVisitedThisPass is set when the fork's slot comes after the parent's, so the same StepTrails
// pass reaches it and steps it once.
struct ForkCase {
    const char *name;
    int parentSlot;
    int32_t parentY;
    int wantForkSlot;
    bool wantVisitedThisPass;
    bool wantParentAlive;
};

// gtest calls this to print the parameter in test names and failure messages.
void PrintTo(const ForkCase &c, std::ostream *out)
{
    *out << "parent in slot " << c.parentSlot << " on row " << c.parentY << ", fork wanted in slot "
         << c.wantForkSlot << (c.wantVisitedThisPass ? " and stepped this pass" : "")
         << (c.wantParentAlive ? ", parent alive" : ", parent retired");
}

class ForkTest : public WorldTest, public testing::WithParamInterface<ForkCase> {};

TEST_P(ForkTest, ForkLandsInTheFirstFreeSlot)
{
    const ForkCase &c = GetParam();
    ResetWorld(1);
    // Slots below the parent are occupied except slot 0 in the "before" case.
    for (int slot = 0; slot < c.parentSlot; slot++)
        PlaceTrail(slot, 100 + slot, 10);
    // In the "before" case a lower slot is freed, so the first free slot comes ahead of the
    // parent.
    if (c.wantForkSlot < c.parentSlot)
        trails[c.wantForkSlot].active = 0;
    // The parent steps down one row this pass and rolls with a seed that forks. A parent on row
    // 767 reaches 768 and retires, which frees its own slot for the fork.
    PlaceTrail(c.parentSlot, 300, c.parentY, 0, 58);
    trails[c.parentSlot].color = 0xBEEF;

    game::srand(SeedWithFirstRoll(true));
    StepTrails();

    const Trail &fork = trails[c.wantForkSlot];
    ASSERT_EQ(1, fork.active) << c.name;
    EXPECT_EQ(300, fork.xs[0]) << c.name;
    EXPECT_EQ(c.parentY + 1, fork.ys[0]) << c.name << ": the fork starts at the parent's new head";
    EXPECT_EQ(0xBEEFu, fork.color) << c.name;
    EXPECT_EQ(0, fork.head) << c.name;
    // A fork stepped once holds its speeds in its accumulators. One not yet reached still has
    // zeros.
    if (c.wantVisitedThisPass) {
        EXPECT_EQ(fork.speedX, fork.accumX) << c.name;
        EXPECT_EQ(fork.speedY, fork.accumY) << c.name;
    } else {
        EXPECT_EQ(0, fork.accumX) << c.name;
        EXPECT_EQ(0, fork.accumY) << c.name;
    }
    // When the fork takes the parent's own slot, the parent can no longer be checked apart from
    // it.
    if (c.wantForkSlot != c.parentSlot) {
        EXPECT_EQ(c.wantParentAlive, trails[c.parentSlot].active == 1) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, ForkTest, testing::Values(
    ForkCase{"FreeSlotAfterTheParent", 0, 100, 1, true, true},
    ForkCase{"FreeSlotBeforeTheParent", 3, 100, 0, false, true},
    ForkCase{"OwnSlotOfAParentRetiringOnTheBottomRow", 0, 767, 0, false, false},
    ForkCase{"OwnSlotOfARetiringParentAfterTakenSlots", 2, 767, 2, false, false}),
    [](const testing::TestParamInfo<ForkCase> &info) { return std::string(info.param.name); });

// As in the retiring-parent case, the fork lands on row 768 in slot 0. Its first visit retires it
// before it takes any step.
TEST_F(Trails, ForkBornOnRow768IsRetiredOnItsFirstVisitUndrawn)
{
    ResetWorld(1);
    PlaceTrail(0, 300, 767, 0, 58);
    game::srand(SeedWithFirstRoll(true));
    StepTrails();
    ASSERT_EQ(1, trails[0].active);
    EXPECT_EQ(768, trails[0].ys[0]);
    StepTrails();
    EXPECT_EQ(0, trails[0].active);
    EXPECT_EQ(0, trails[0].head) << "a head-only trail draws no pixel";
}

TEST_F(Trails, VerticalStepToRow768RetiresWithoutAFork)
{
    ResetWorld(1);
    PlaceTrail(0, 300, 767, 0, 58);
    // With a seed whose first roll is not 10, the parent just retires on row 768 and nothing else
    // appears.
    game::srand(SeedWithFirstRoll(false));
    StepTrails();
    EXPECT_EQ(0, LiveTrails());
}

TEST_F(Trails, HeadWrapsAtBothSideEdgesOnTheSameRow)
{
    struct Case {
        int32_t x;
        int32_t stepX;
        int32_t wantX;
    };
    // The 58 in accumX forces one sideways step. 1023 + 1 wraps to 0 and 0 - 1 wraps to 1023, and
    // the row stays 50.
    for (Case c : {Case{1023, 1, 0}, Case{0, -1, 1023}}) {
        ResetWorld(1);
        PlaceTrail(0, c.x, 50, 58, 0);
        trails[0].stepX = c.stepX;
        StepTrails();
        EXPECT_EQ(1, trails[0].head);
        EXPECT_EQ(c.wantX, trails[0].xs[1]) << "from " << c.x;
        EXPECT_EQ(50, trails[0].ys[1]);
    }
}

TEST_F(Trails, SlowestTrailAlternatesStepsAndRetiresWithHead1536)
{
    ResetWorld(1);
    PlaceTrail(0, 512, 0);
    int firstHorizontal = 0, firstVertical = 0, frames = 0;
    // The 30000 cap stops the loop if the trail never retires.
    while (trails[0].active && frames < 30000) {
        int32_t head = trails[0].head;
        frames++;
        StepTrails();
        if (trails[0].head != head && !firstHorizontal)
            firstHorizontal = frames;
        else if (trails[0].head != head && !firstVertical)
            firstVertical = frames;
        // Forks are cleared each frame so that only slot 0 lives and the table never fills.
        for (int slot = 1; slot < MAX_TRAILS; slot++)
            trails[slot].active = 0; // forks are not this test's business
    }
    EXPECT_EQ(30, firstHorizontal);
    EXPECT_EQ(31, firstVertical);
    EXPECT_EQ(0, trails[0].active);
    // 1536 is the 768 row steps from row 0 to 768 plus the same number of sideways steps, taken in
    // turn.
    EXPECT_EQ(1536, trails[0].head);
    EXPECT_EQ(768, trails[0].ys[1536]);
}

TEST_F(Explosions, ShowsEachPictureFifteenFramesAndLives240)
{
    ResetWorld(1);
    // A counter of 6 makes the next held frame place an explosion, as in frames 7 and 13 above.
    framesSinceExplosion = 6;
    AdvanceFrame(true); // frame N: placed, drawn with picture 0
    ASSERT_EQ(1, explosions[0].active);
    for (int k = 1; k < 240; k++) {
        // What frame N+k draws is what the previous frame's animation left.
        EXPECT_EQ(k / 15, explosions[0].frame) << "frame N+" << k;
        AdvanceFrame(false);
        // The last frame frees the slot, so its active flag is not checked there.
        if (k < 239) {
            EXPECT_EQ(1, explosions[0].active) << "frame N+" << k;
        }
    }
    EXPECT_EQ(0, explosions[0].active) << "free from frame N+240";
}

TEST_F(Explosions, FullTablePlacesTheNextInTheFirstFrameASlotIsFree)
{
    ResetWorld(1);
    // Every slot is taken, so placement fails until slot 4 finishes its last picture.
    for (Explosion &e : explosions) {
        e.active = 1;
        e.frame = 5;
        e.frameCount = 16;
        e.ticksPerFrame = 15;
    }
    explosions[4].frame = 15;
    explosions[4].tick = 13;
    framesSinceExplosion = 50;
    AdvanceFrame(true); // slot 4 shows its last picture's 14th frame: still live
    EXPECT_EQ(51, framesSinceExplosion) << "a failed placement does not reset the counter";
    AdvanceFrame(true); // freed at the end of this frame
    EXPECT_EQ(0, explosions[4].active);
    AdvanceFrame(true);
    EXPECT_EQ(1, explosions[4].active);
    // After placing into the freed slot, the counter reads 1.
    EXPECT_EQ(1, framesSinceExplosion);
}

TEST_F(Explosions, CollisionRectangleIncludesLeftAndTopEdgesOnly)
{
    ResetWorld(1);
    // This moves the cursor from its start at (512, 384) to (0, 0). The explosion's 32-pixel
    // square then runs from -8 up to 24.
    MoveCursor(-512, -384);
    framesSinceExplosion = 6;
    SpawnExplosion();
    const RECT &r = explosions[0].destRect;
    EXPECT_EQ(-8, r.left);
    EXPECT_EQ(-8, r.top);
    EXPECT_EQ(24, r.right);
    EXPECT_EQ(24, r.bottom);

    struct Case {
        int32_t x, y;
        bool erased;
    };
    const Case cases[] = {
        {23, 23, true}, {0, 0, true}, {24, 0, false}, {0, 24, false}, {23, 24, false}};
    int slot = 0;
    for (Case c : cases)
        PlaceTrail(slot++, c.x, c.y);
    CollideTrails();
    slot = 0;
    for (Case c : cases)
        EXPECT_EQ(c.erased, trails[slot++].active == 0) << "head (" << c.x << ", " << c.y << ")";
}

TEST_F(Explosions, TrailsAreNotErasedByFreeExplosions)
{
    ResetWorld(1);
    // The rectangle covers the trail, but the slot is free, so it must erase nothing.
    explosions[0].destRect = RECT{0, 0, 100, 100};
    explosions[0].active = 0;
    PlaceTrail(0, 10, 10);
    CollideTrails();
    EXPECT_EQ(1, trails[0].active);
}

TEST_F(Cursor, PictureChangesEveryEighthFrameStartingWithTheFirst)
{
    ResetWorld(1);
    for (int frame = 1; frame <= 24; frame++) {
        AnimateCursor();
        // Frames 1 to 8 show picture 1, frames 9 to 16 show picture 0, and frames 17 to 24 show
        // picture 1 again. For example, frame 9 gives (8 / 8) % 2 = 1, so the picture is 0.
        int want = ((frame - 1) / 8) % 2 == 0 ? 1 : 0;
        EXPECT_EQ(want, cursorFrame) << "frame " << frame;
        EXPECT_EQ(16 * want, cursorSrcRect.left) << "frame " << frame;
        EXPECT_EQ(16 * want + 16, cursorSrcRect.right) << "frame " << frame;
    }
}

TEST_F(Cursor, MovesClampedToTheLimitsWithoutWrapping)
{
    struct Case {
        int32_t fromX, fromY, dx, dy, wantX, wantY;
    };
    // X is held to 0..1024 and y to 0..768, both ends included. The INT32_MAX and INT32_MIN moves
    // check that a sum which would overflow still clamps and does not wrap.
    const Case cases[] = {
        {1000, 10, 100, -100, 1024, 0},
        {1024, 768, 5, 5, 1024, 768},
        {0, 0, -5, -5, 0, 0},
        {512, 384, 3, -4, 515, 380},
        {512, 384, INT32_MAX, INT32_MIN, 1024, 0},
        {1024, 768, INT32_MAX, INT32_MAX, 1024, 768},
    };
    for (Case c : cases) {
        ResetWorld(1);
        cursorX = c.fromX;
        cursorY = c.fromY;
        MoveCursor(c.dx, c.dy);
        EXPECT_EQ(c.wantX, cursorX) << c.fromX << "+" << c.dx;
        EXPECT_EQ(c.wantY, cursorY) << c.fromY << "+" << c.dy;
        EXPECT_EQ(c.wantX, cursorDestRect.left);
        EXPECT_EQ(c.wantY + 16, cursorDestRect.bottom);
    }
}

TEST_F(Cursor, ExplosionIsCentredWhereTheCursorIsDrawnThisFrame)
{
    ResetWorld(1);
    AdvanceFrame(false, 40, -30); // moves the cursor to (552, 354) for the next frame
    framesSinceExplosion = 6;
    // The explosion takes the cursor as drawn this frame, (552, 354), so this frame's own move of
    // (100, 100) does not count. It is centred by subtracting 8.
    AdvanceFrame(true, 100, 100);
    EXPECT_EQ(552 - 8, explosions[0].x);
    EXPECT_EQ(354 - 8, explosions[0].y);
}

TEST_F(World, NothingAdvancesUnlessRunning)
{
    ResetWorld(1);
    // A gameState of 0 stops the world. Only the cursor still moves, from 512 by 5 to 517.
    gameState = 0;
    AdvanceFrame(true, 5, 5);
    EXPECT_EQ(0, LiveTrails());
    EXPECT_EQ(0, framesSinceExplosion);
    EXPECT_EQ(517, cursorX) << "the cursor moves in every frame";
}

} // namespace
