// pixel_test.cpp -- packing 8-bit components into the 5.6.5 and 5.5.5 layouts
#include <gtest/gtest.h>

#include <ios>
#include <ostream>
#include <string>

#include "display/pixel.h"

// One row of the table: the components passed unchanged to both packers and the word each layout
// must give. The name becomes the test's name, so gtest needs it unique and made only of letters,
// digits and underscores.
struct PackCase {
    const char *name;
    int red, green, blue;
    Pixel16 want565, want555;
};

// gtest finds this PrintTo for the parameter type and uses it in failure messages in place of a
// byte dump, with both expected words in hex.
static void PrintTo(const PackCase &c, std::ostream *out)
{
    *out << "(" << c.red << ", " << c.green << ", " << c.blue << ") packs to 5.6.5 0x"
         << std::hex << std::uppercase << c.want565 << " and 5.5.5 0x" << c.want555;
}

class PackTest : public testing::TestWithParam<PackCase> {};

TEST_P(PackTest, PacksEachLayout)
{
    const PackCase &c = GetParam();
    EXPECT_EQ(c.want565, Pack565(c.red, c.green, c.blue))
        << c.red << "," << c.green << "," << c.blue;
    EXPECT_EQ(c.want555, Pack555(c.red, c.green, c.blue))
        << c.red << "," << c.green << "," << c.blue;
}

// Traced from the table: 128 keeps its top 5 bits (16) for red and blue and its top 6 bits (32)
// for green, so 16<<11 | 32<<5 | 16 = 0x8410, and 16<<10 | 16<<5 | 16 = 0x4210 in 5.5.5. 1000
// keeps only its low byte 232, whose top 5 bits, 29, give 29<<11 = 0xE800 and 29<<10 = 0x7400.
INSTANTIATE_TEST_SUITE_P(Components, PackTest, testing::Values(
    PackCase{"RedFillsTheTopFieldNotBlue", 255, 0, 255, 0xF81F, 0x7C1F},
    PackCase{"WhiteNeverSetsBit15In555", 255, 255, 255, 0xFFFF, 0x7FFF},
    PackCase{"GreenKeepsOneMoreBitIn565", 8, 4, 8, 0x0821, 0x0401},
    PackCase{"BelowOneStepInEveryField", 7, 3, 7, 0x0000, 0x0000},
    PackCase{"MiddleGrey", 128, 128, 128, 0x8410, 0x4210},
    PackCase{"OnlyTheLow8BitsCount", 256, 256, 256, 0x0000, 0x0000},
    PackCase{"MinusOneIsFullIntensity", -1, -1, -1, 0xFFFF, 0x7FFF},
    PackCase{"RedPast255SpillsIntoNoOtherField", 1000, 0, 0, 0xE800, 0x7400}, // like 232
    PackCase{"PureGreen", 0, 255, 0, 0x07E0, 0x03E0},
    PackCase{"PureBlue", 0, 0, 255, 0x001F, 0x001F}),
    [](const testing::TestParamInfo<PackCase> &info) { return std::string(info.param.name); });
