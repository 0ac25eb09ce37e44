// quote.cpp -- text from outside the program made safe to print in a one-line message
#include <cstdio>

#include "platform/kernel/kernel.h"

std::string QuoteText(const std::string &text, size_t limit)
{
    std::string out = "'";
    size_t shown = text.size() < limit ? text.size() : limit;
    for (size_t i = 0; i < shown; i++) {
        unsigned char c = (unsigned char)text[i];
        // A newline would break the message in two; an escape byte would reach the terminal.
        if (c < 0x20 || c >= 0x7F || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += (char)c;
        }
    }
    if (shown < text.size())
        out += "...";
    return out + "'";
}
