// quote_test.cpp -- outside text quoted for a message: readable UTF-8 kept, the rest escaped
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "platform/host.h"

namespace {

struct QuoteCase {
    const char *name;
    std::string text;
    size_t limit;
    std::string quoted;
};

void PrintTo(const QuoteCase &c, std::ostream *out)
{
    *out << c.name;
}

class Quoting : public testing::TestWithParam<QuoteCase> {};

TEST_P(Quoting, ShowsTheTextOnOneLineReadably)
{
    EXPECT_EQ(GetParam().quoted, QuoteText(GetParam().text, GetParam().limit));
}

const size_t WIDE = 100;

INSTANTIATE_TEST_SUITE_P(Table, Quoting, testing::Values(
    QuoteCase{"EmptyText", "", WIDE, "''"},
    QuoteCase{"PlainPathKept", "/tmp/a b/demo-1.dem", WIDE, "'/tmp/a b/demo-1.dem'"},
    QuoteCase{"CyrillicKept", "/tmp/Привет.dem", WIDE, "'/tmp/Привет.dem'"},
    QuoteCase{"JapaneseKept", "デモ.dem", WIDE, "'デモ.dem'"},
    QuoteCase{"FourByteCharacterKept", "\xF0\x9F\x98\x80.dem", WIDE, "'\xF0\x9F\x98\x80.dem'"},
    QuoteCase{"SingleQuoteKept", "don't.dem", WIDE, "'don't.dem'"},
    QuoteCase{"EscapeByteEscaped", "\x1B[31mred", WIDE, "'\\x1B[31mred'"},
    QuoteCase{"NewlineEscaped", "a\nzaf: b", WIDE, "'a\\x0Azaf: b'"},
    QuoteCase{"CarriageReturnEscaped", "a\rb", WIDE, "'a\\x0Db'"},
    QuoteCase{"DeleteEscaped", "a\x7F", WIDE, "'a\\x7F'"},
    QuoteCase{"BackslashEscaped", "a\\x41", WIDE, "'a\\x5Cx41'"},
    QuoteCase{"C1ControlEscaped", "a\xC2\x9B" "31m", WIDE, "'a\\xC2\\x9B31m'"},
    QuoteCase{"LastC1ControlEscaped", "\xC2\x9F", WIDE, "'\\xC2\\x9F'"},
    QuoteCase{"FirstPrintableLatin1Kept", "\xC2\xA0\xC3\xA9", WIDE, "'\xC2\xA0\xC3\xA9'"},
    QuoteCase{"RightToLeftOverrideEscaped", "a\xE2\x80\xAE" "b", WIDE, "'a\\xE2\\x80\\xAEb'"},
    QuoteCase{"BidiIsolateEscaped", "\xE2\x81\xA6", WIDE, "'\\xE2\\x81\\xA6'"},
    QuoteCase{"ZeroWidthSpaceEscaped", "\xE2\x80\x8B", WIDE, "'\\xE2\\x80\\x8B'"},
    QuoteCase{"ByteOrderMarkEscaped", "\xEF\xBB\xBF" "a", WIDE, "'\\xEF\\xBB\\xBFa'"},
    QuoteCase{"TagCharacterEscaped", "\xF3\xA0\x80\x81", WIDE, "'\\xF3\\xA0\\x80\\x81'"},
    QuoteCase{"StrayContinuationEscaped", "a\x80" "b", WIDE, "'a\\x80b'"},
    QuoteCase{"OverlongSlashEscaped", "\xC0\xAF", WIDE, "'\\xC0\\xAF'"},
    QuoteCase{"OverlongThreeBytesEscaped", "\xE0\x80\xAF", WIDE, "'\\xE0\\x80\\xAF'"},
    QuoteCase{"OverlongFourBytesEscaped", "\xF0\x80\x80\xAF", WIDE, "'\\xF0\\x80\\x80\\xAF'"},
    QuoteCase{"SurrogateEscaped", "\xED\xA0\x80", WIDE, "'\\xED\\xA0\\x80'"},
    QuoteCase{"PastTheLastCodePointEscaped", "\xF4\x90\x80\x80", WIDE,
              "'\\xF4\\x90\\x80\\x80'"},
    QuoteCase{"LeadByteNoCodePointHasEscaped", "\xF5\x80", WIDE, "'\\xF5\\x80'"},
    QuoteCase{"SequenceCutByTheTextEscaped", "a\xE3\x83", WIDE, "'a\\xE3\\x83'"},
    QuoteCase{"SequenceBrokenByAsciiEscaped", "\xE3\x83" "a", WIDE, "'\\xE3\\x83a'"},
    QuoteCase{"TextAtTheBoundWhole", "abc", 3, "'abc'"},
    QuoteCase{"DotsAfterACut", "abcdef", 3, "'abc...'"},
    QuoteCase{"BoundOnACharacterBoundary", "aПр", 3, "'aП...'"},
    QuoteCase{"CharacterAcrossTheBoundLeftOut", "aПр", 4, "'aП...'"},
    QuoteCase{"ThreeByteCharacterAcrossTheBoundLeftOut", "abデ", 4, "'ab...'"},
    QuoteCase{"EscapedCharacterAcrossTheBoundLeftOut", "a\xE2\x80\xAE", 3, "'a...'"},
    QuoteCase{"InvalidBytesCountedOneByOne", "\xFF\xFF\xFF", 2, "'\\xFF\\xFF...'"},
    QuoteCase{"NothingShownAtBoundZero", "a", 0, "'...'"},
    QuoteCase{"LongTextBoundByDefault", std::string(QUOTE_LIMIT + 1, 'x'), QUOTE_LIMIT,
              "'" + std::string(QUOTE_LIMIT, 'x') + "...'"}),
    [](const testing::TestParamInfo<QuoteCase> &info) { return std::string(info.param.name); });

// The text a quote shows, read back: the bytes of each \xNN, every other byte as it is; false
// when the quote is not one line of printable text between single quotes.
bool ReadBack(const std::string &quoted, std::string *text, bool *cut)
{
    if (quoted.size() < 2 || quoted.front() != '\'' || quoted.back() != '\'')
        return false;
    std::string inner = quoted.substr(1, quoted.size() - 2);
    *cut = inner.size() >= 3 && inner.compare(inner.size() - 3, 3, "...") == 0;
    if (*cut)
        inner.resize(inner.size() - 3);
    text->clear();
    for (size_t i = 0; i < inner.size(); i++) {
        unsigned char c = (unsigned char)inner[i];
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c == '\\') {
            if (i + 3 >= inner.size() || inner[i + 1] != 'x')
                return false;
            *text += (char)std::strtol(inner.substr(i + 2, 2).c_str(), nullptr, 16);
            i += 3;
        } else {
            *text += (char)c;
        }
    }
    return true;
}

// Every text of two bytes, whole or bound at one: the quote is one printable line that reads
// back to the text itself, or to the part of it before the cut.
TEST(QuotingEveryPair, ReadsBackToTheTextItself)
{
    for (size_t limit : {(size_t)1, (size_t)2}) {
        for (int first = 0; first < 256; first++) {
            for (int second = 0; second < 256; second++) {
                std::string text = {(char)first, (char)second};
                std::string quoted = QuoteText(text, limit);
                std::string back;
                bool cut = false;
                ASSERT_TRUE(ReadBack(quoted, &back, &cut)) << quoted;
                if (cut)
                    ASSERT_EQ(text.substr(0, back.size()), back) << quoted;
                else
                    ASSERT_EQ(text, back) << quoted;
                ASSERT_EQ(limit < 2, cut) << quoted;
            }
        }
    }
}

} // namespace
