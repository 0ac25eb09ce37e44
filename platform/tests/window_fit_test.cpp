// window_fit_test.cpp -- a kept window's size and place fitted to the displays there are now
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/video/video.h"

namespace {

// One display of 1600 by 1000 at the origin. The expected places below are measured against it: a
// kept 800-wide window at x 5000 comes back to x 800, which is 1600 - 800, so its right edge meets
// the display's.
const std::vector<ScreenArea> ONE = {{0, 0, 1600, 1000}};
// A second display to the right of the first, taller.
const std::vector<ScreenArea> TWO = {{0, 0, 1600, 1000}, {1600, 0, 1280, 1024}};
// A panel along the top of the display takes its first 30 rows.
const std::vector<ScreenArea> PANEL = {{0, 30, 1600, 970}};

// One row of the table: the displays there are now, the place that was kept, and the place
// FitWindowPlace should give back for them.
struct FitCase {
    const char *name;
    std::vector<ScreenArea> areas;
    WindowPlace kept;
    WindowPlace fitted;
};

void PrintTo(const FitCase &c, std::ostream *out)
{
    *out << c.name;
}

WindowPlace At(int x, int y, int width, int height)
{
    WindowPlace place;
    place.width = width;
    place.height = height;
    place.placed = true;
    place.x = x;
    place.y = y;
    return place;
}

// Sets only the size. x, y and placed keep WindowPlace's own starting values, so this stands for a
// window without a place of its own, beside At's placed ones.
WindowPlace Centred(int width, int height)
{
    WindowPlace place;
    place.width = width;
    place.height = height;
    return place;
}

class FitTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitTest, PutsTheWindowWhereItShows)
{
    const FitCase &c = GetParam();
    // 160 is the smallest side a window may have. In NeverBelowTheSmallestSide a 100 by 100
    // display still gives 160 by 160, so this floor wins over the display's size.
    WindowPlace got = FitWindowPlace(c.kept, c.areas, 160);
    EXPECT_EQ(c.fitted.placed, got.placed);
    EXPECT_EQ(c.fitted.width, got.width);
    EXPECT_EQ(c.fitted.height, got.height);
    // A window that is not placed has no position to compare, so only its size and flag are
    // checked.
    if (c.fitted.placed) {
        EXPECT_EQ(c.fitted.x, got.x);
        EXPECT_EQ(c.fitted.y, got.y);
    }
}

// In BelowTheSecondDisplayComesOnIt, y 3000 becomes 424, which is 1024 - 600: the window's bottom
// meets the taller second display's bottom.
INSTANTIATE_TEST_SUITE_P(Table, FitTest, testing::Values(
    FitCase{"OnTheDisplayStaysPut", ONE, At(100, 100, 800, 600), At(100, 100, 800, 600)},
    FitCase{"PartlyOffButEnoughToHoldStaysPut", ONE, At(-700, 100, 800, 600),
            At(-700, 100, 800, 600)},
    FitCase{"OffToTheRightComesToTheNearestEdge", ONE, At(5000, 150, 800, 600),
            At(800, 150, 800, 600)},
    FitCase{"OnlyACornerShowingComesWhole", ONE, At(1580, 980, 800, 600), At(800, 400, 800, 600)},
    FitCase{"AboveAndLeftComesToTheCorner", ONE, At(-3000, -2000, 800, 600), At(0, 0, 800, 600)},
    FitCase{"LargerThanTheDisplayIsReducedOntoIt", ONE, At(100, 50, 3000, 2000),
            At(0, 0, 1600, 1000)},
    FitCase{"CentredAndLargerIsReducedAndStaysCentred", ONE, Centred(2400, 1800),
            Centred(1600, 1000)},
    FitCase{"CentredGoesByTheFirstDisplay", TWO, Centred(1500, 1020), Centred(1500, 1000)},
    FitCase{"OffToTheRightOfTheSecondDisplayComesOnIt", TWO, At(4000, 100, 800, 600),
            At(2080, 100, 800, 600)},
    FitCase{"BelowTheSecondDisplayComesOnIt", TWO, At(2000, 3000, 800, 600),
            At(2000, 424, 800, 600)},
    FitCase{"AcrossTwoDisplaysStaysPut", TWO, At(1500, 100, 800, 600), At(1500, 100, 800, 600)},
    FitCase{"LargerThanTheDisplayItShowsMostOn", TWO, At(1700, 0, 1500, 1200),
            At(1600, 0, 1280, 1024)},
    FitCase{"TallerThanTheUsableAreaMovesBelowThePanel", PANEL, At(100, 0, 800, 1000),
            At(100, 30, 800, 970)},
    FitCase{"NeverBelowTheSmallestSide", {{0, 0, 100, 100}}, At(0, 0, 800, 600),
            At(0, 0, 160, 160)},
    FitCase{"NoDisplayKnownLeavesItAsItWas", {}, At(5000, 5000, 800, 600),
            At(5000, 5000, 800, 600)}),
    [](const testing::TestParamInfo<FitCase> &info) { return std::string(info.param.name); });

} // namespace
