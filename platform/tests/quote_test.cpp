// quote_test.cpp -- outside text quoted for a message: readable UTF-8 kept, the rest escaped
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host.h"

namespace {

// A case of platform/tests/quote_cases.txt, the table the page's twin is held to as well.
struct QuoteCase {
    std::string name;
    size_t limit;
    std::string text;
    std::string quoted;
};

void PrintTo(const QuoteCase &c, std::ostream *out)
{
    *out << c.name;
}

std::string TablePath()
{
    const char *source = std::getenv("ZAF_SOURCE_DIR");
    return std::string(source ? source : ".") + "/platform/tests/quote_cases.txt";
}

// The bytes a text field stands for: \xNN is the byte NN, anything else itself.
bool Unescape(const std::string &field, std::string *bytes)
{
    bytes->clear();
    for (size_t i = 0; i < field.size(); i++) {
        if (field[i] != '\\') {
            *bytes += field[i];
            continue;
        }
        if (i + 3 >= field.size() || field[i + 1] != 'x' ||
            !std::isxdigit((unsigned char)field[i + 2]) ||
            !std::isxdigit((unsigned char)field[i + 3]))
            return false;
        *bytes += (char)std::stoi(field.substr(i + 2, 2), nullptr, 16);
        i += 3;
    }
    return true;
}

// The cases, and in *problems each line that is not one (with its number).
std::vector<QuoteCase> ReadCases(std::string *problems = nullptr)
{
    std::vector<QuoteCase> cases;
    std::ifstream table(TablePath());
    if (!table && problems)
        *problems += "cannot read " + TablePath() + "\n";
    int number = 0;
    for (std::string line; std::getline(table, line);) {
        number++;
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        for (size_t at = 0;;) {
            size_t tab = line.find('\t', at);
            fields.push_back(line.substr(at, tab == std::string::npos ? tab : tab - at));
            if (tab == std::string::npos)
                break;
            at = tab + 1;
        }
        QuoteCase c;
        bool good = fields.size() == 4 && !fields[1].empty() &&
                    fields[1].find_first_not_of("0123456789") == std::string::npos &&
                    Unescape(fields[2], &c.text);
        if (!good) {
            if (problems)
                *problems += "line " + std::to_string(number) + ": " + line + "\n";
            continue;
        }
        c.name = fields[0];
        c.limit = std::stoul(fields[1]);
        c.quoted = fields[3];
        cases.push_back(c);
    }
    return cases;
}

// A line the reader passed over would be a case that silently never runs.
TEST(QuoteTable, IsReadWhole)
{
    std::string problems;
    std::vector<QuoteCase> cases = ReadCases(&problems);
    EXPECT_EQ("", problems);
    EXPECT_FALSE(cases.empty());
}

class Quoting : public testing::TestWithParam<QuoteCase> {};

TEST_P(Quoting, ShowsTheTextOnOneLineReadably)
{
    EXPECT_EQ(GetParam().quoted, QuoteText(GetParam().text, GetParam().limit));
}

INSTANTIATE_TEST_SUITE_P(Table, Quoting, testing::ValuesIn(ReadCases()),
                         [](const testing::TestParamInfo<QuoteCase> &info) {
                             return info.param.name;
                         });

TEST(QuotingByDefault, BoundsALongTextAtQuoteLimit)
{
    EXPECT_EQ("'" + std::string(QUOTE_LIMIT, 'x') + "...'",
              QuoteText(std::string(100 * 1024, 'x')));
}

// The text a quote shows, read back; false when the quote is not one line of printable text
// between single quotes.
bool ReadBack(const std::string &quoted, std::string *text, bool *cut)
{
    if (quoted.size() < 2 || quoted.front() != '\'' || quoted.back() != '\'')
        return false;
    std::string inner = quoted.substr(1, quoted.size() - 2);
    *cut = inner.size() >= 3 && inner.compare(inner.size() - 3, 3, "...") == 0;
    if (*cut)
        inner.resize(inner.size() - 3);
    for (unsigned char c : inner)
        if (c < 0x20 || c == 0x7F)
            return false;
    return Unescape(inner, text);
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
