// quote.cpp -- text from outside the program made safe to print in a one-line message
#include <cstdio>

#include "platform/kernel/kernel.h"

namespace {

// Code points that print nothing but move, hide or break the text around them on a terminal.
struct Range {
    unsigned first;
    unsigned last;
};
const Range HIDING[] = {
    {0x0080, 0x009F},   // the C1 controls: some terminals take U+009B as the start of a sequence
    {0x061C, 0x061C},   // the Arabic letter mark, a bidi control
    {0x200B, 0x200F},   // zero-width space and joiners, left-to-right and right-to-left marks
    {0x2028, 0x202E},   // line and paragraph separators, bidi embeddings and overrides
    {0x2060, 0x206F},   // word joiner, invisible operators, bidi isolates, old format controls
    {0xFEFF, 0xFEFF},   // zero-width no-break space (a byte order mark)
    {0xE0000, 0xE007F}, // tags: invisible letters that can carry a hidden message
};

bool Hides(unsigned point)
{
    for (const Range &range : HIDING)
        if (point >= range.first && point <= range.last)
            return true;
    return false;
}

// The length of the well-formed UTF-8 sequence at text[at], with its code point in *point; 0
// when none starts there: a stray continuation byte, an overlong form, a surrogate, a code
// point past U+10FFFF, or a sequence the text ends in the middle of.
size_t SequenceAt(const std::string &text, size_t at, unsigned *point)
{
    unsigned char lead = (unsigned char)text[at];
    size_t length = 0;
    // The second byte's range is what rules out the overlong forms, the surrogates and the code
    // points past U+10FFFF; every later byte is any continuation byte.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    unsigned value = lead & (0x7F >> length);
    for (size_t i = 1; i < length; i++) {
        unsigned char next = (unsigned char)text[at + i];
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
        value = value << 6 | (next & 0x3F);
    }
    *point = value;
    return length;
}

void AppendEscaped(std::string *out, const std::string &text, size_t at, size_t length)
{
    for (size_t i = at; i < at + length; i++) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", (unsigned char)text[i]);
        *out += escaped;
    }
}

} // namespace

std::string QuoteText(const std::string &text, size_t limit)
{
    std::string out = "'";
    size_t at = 0;
    while (at < text.size()) {
        unsigned char c = (unsigned char)text[at];
        unsigned point = c;
        size_t length = c < 0x80 ? 1 : SequenceAt(text, at, &point);
        // A byte that starts no whole character stands alone, and is shown as a byte.
        bool readable = length > 0;
        if (!readable)
            length = 1;
        // The bound counts the text's own bytes, and shows a character whole or not at all.
        if (at + length > limit)
            break;
        // A newline would break the message in two, an escape byte would reach the terminal, and
        // a backslash left as it is could not be told from an escape.
        if (point < 0x20 || point == 0x7F || point == '\\' || !readable || Hides(point))
            AppendEscaped(&out, text, at, length);
        else
            out.append(text, at, length);
        at += length;
    }
    if (at < text.size())
        out += "...";
    return out + "'";
}
