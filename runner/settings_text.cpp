// settings_text.cpp -- the settings file's INI text line by line, edited in place
#include "runner/settings_text.h"

#include <cctype>

namespace {

// The UTF-8 byte order mark, looked for only at the start of the first line; it stays in that
// line's text, so Text() writes it back.
const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

bool IsBlank(char c)
{
    // The cast keeps bytes above 127, such as UTF-8 letters, from reaching isspace as negative
    // values, which it is not defined for.
    return std::isspace((unsigned char)c) != 0;
}

// Where the blanks from at end, and where the text before end stops being blank.
size_t SkipBlanks(const std::string &text, size_t at, size_t end)
{
    while (at < end && IsBlank(text[at]))
        at++;
    return at;
}

size_t TrimBlanks(const std::string &text, size_t start, size_t end)
{
    while (end > start && IsBlank(text[end - 1]))
        end--;
    return end;
}

// The end of a value starting at start: a ';' after a blank starts a comment.
size_t ValueEnd(const std::string &text, size_t start)
{
    // Example: in "1 ;note" the ';' follows a blank, so the value is "1". In "a;b" it follows 'a',
    // so the value stays "a;b".
    bool afterBlank = false;
    size_t at = start;
    for (; at < text.size(); at++) {
        if (afterBlank && text[at] == ';')
            break;
        afterBlank = IsBlank(text[at]);
    }
    return TrimBlanks(text, start, at);
}

} // namespace

SettingsText::SettingsText(const std::string &text)
{
    std::string section;
    std::string lastName;
    bool afterSetting = false; // a continuation needs a setting before it in its section
    size_t start = 0;
    while (start < text.size()) {
        size_t newline = text.find('\n', start);
        size_t end = newline == std::string::npos ? text.size() : newline;
        std::string ending = newline == std::string::npos ? "" : "\n";
        // A '\r' counts as part of the ending only before a '\n', so Text() gives CRLF lines back
        // byte for byte.
        if (!ending.empty() && end > start && text[end - 1] == '\r') {
            end--;
            ending = "\r\n";
        }
        Line line;
        line.text = text.substr(start, end - start);
        line.ending = ending;
        size_t from = 0;
        // Skipping the mark means it is not read as text, and it is not taken as indentation by
        // the continuation test below.
        if (lines_.empty() && line.text.compare(0, 3, BYTE_ORDER_MARK) == 0)
            from = 3;
        size_t at = SkipBlanks(line.text, from, line.text.size());
        size_t stop = TrimBlanks(line.text, at, line.text.size());
        // The first '=' or ':' splits name from value. Comment and section lines are tested first,
        // so an '=' inside them is never seen here.
        size_t equals = line.text.find_first_of("=:", at);
        if (at == stop) {
            line.kind = BLANK;
        } else if (line.text[at] == ';' || line.text[at] == '#') {
            line.kind = COMMENT;
        } else if (line.text[at] == '[') {
            size_t close = line.text.find(']', at);
            if (close == std::string::npos) {
                line.kind = STRANGE;
            } else {
                line.kind = SECTION;
                section = line.text.substr(at + 1, close - at - 1);
                afterSetting = false;
            }
        } else if (equals != std::string::npos) {
            line.kind = SETTING;
            // Example: "width : 800 ; old" gives the name "width" and the value "800".
            lastName = line.text.substr(at, TrimBlanks(line.text, at, equals) - at);
            line.name = lastName;
            line.valueAt = SkipBlanks(line.text, equals + 1, line.text.size());
            line.valueSize = ValueEnd(line.text, line.valueAt) - line.valueAt;
            afterSetting = true;
        } else if (at > from && afterSetting) {
            line.kind = CONTINUATION;
            line.name = lastName;
            line.valueAt = at;
            line.valueSize = ValueEnd(line.text, at) - at;
        } else {
            line.kind = STRANGE;
        }
        // Every line records its section, so Set and Remove can match lines by section and name
        // without tracking sections again.
        line.section = section;
        lines_.push_back(line);
        start = newline == std::string::npos ? text.size() : newline + 1;
    }
}

// Each continuation is a separate Setting with the same name, so a reader taking them in order
// ends up with the last one.
std::vector<SettingsText::Setting> SettingsText::Settings() const
{
    std::vector<Setting> settings;
    for (size_t i = 0; i < lines_.size(); i++) {
        const Line &line = lines_[i];
        if (line.kind == SETTING || line.kind == CONTINUATION)
            settings.push_back(Setting{line.section, line.name,
                                       line.text.substr(line.valueAt, line.valueSize),
                                       (int)i + 1});
    }
    return settings;
}

int SettingsText::FirstStrangeLine() const
{
    for (size_t i = 0; i < lines_.size(); i++)
        if (lines_[i].kind == STRANGE)
            return (int)i + 1;
    return 0;
}

void SettingsText::Set(const std::string &section, const std::string &name,
                       const std::string &value)
{
    // Searching from the end finds the line that sets the name last, which is the one that counts.
    for (size_t i = lines_.size(); i-- > 0;) {
        Line &line = lines_[i];
        if ((line.kind != SETTING && line.kind != CONTINUATION) || line.section != section ||
            line.name != name)
            continue;
        // "width =" gets a blank before its new value, as the program writes it.
        std::string put = value;
        // Example: for "width =", valueAt is 7 and text[6] is '='. The line becomes "width =
        // 1024", and valueAt moves to 8 so it points at the value, not the added blank.
        if (line.valueSize == 0 && line.valueAt > 0 && !IsBlank(line.text[line.valueAt - 1]))
            put = " " + value;
        line.text.replace(line.valueAt, line.valueSize, put);
        line.valueAt += put.size() - value.size();
        line.valueSize = value.size();
        return;
    }
    Line added;
    added.text = name + " = " + value;
    added.ending = NewLineEnding();
    added.kind = SETTING;
    added.section = section;
    added.name = name;
    // The value starts right after the " = " that added.text puts between name and value.
    added.valueAt = name.size() + 3;
    added.valueSize = value.size();
    // After the last setting of the section's last appearance: a comment before the next
    // section stays with it.
    size_t after = lines_.size();
    // The loop stops at the first match from the end, which is the section's last header.
    for (size_t i = lines_.size(); i-- > 0 && after == lines_.size();)
        if (lines_[i].kind == SECTION && lines_[i].section == section)
            after = i;
    // The section is missing, so its header goes at the end, after a blank line unless the text
    // already ends with one.
    if (after == lines_.size()) {
        if (!lines_.empty() && lines_.back().kind != BLANK)
            Append("");
        Append("[" + section + "]");
        after = lines_.size() - 1;
    } else {
        // The loop moves past every later setting of this section. Comments and blanks that follow
        // the last setting stay below the new line.
        for (size_t i = after + 1; i < lines_.size() && lines_[i].kind != SECTION; i++)
            if (lines_[i].kind == SETTING || lines_[i].kind == CONTINUATION)
                after = i;
    }
    // Without this, a last line with no ending would run straight into the inserted line.
    if (lines_[after].ending.empty())
        lines_[after].ending = added.ending;
    lines_.insert(lines_.begin() + (long)after + 1, added);
}

void SettingsText::Remove(const std::string &section, const std::string &name)
{
    // Rebuilding the vector drops every match in one pass; continuations carry the name, so they
    // go too.
    std::vector<Line> kept;
    for (const Line &line : lines_)
        if ((line.kind != SETTING && line.kind != CONTINUATION) || line.section != section ||
            line.name != name)
            kept.push_back(line);
    lines_.swap(kept);
}

std::string SettingsText::Text() const
{
    std::string text;
    for (const Line &line : lines_)
        text += line.text + line.ending;
    return text;
}

std::string SettingsText::NewLineEnding() const
{
    // This returns the first ending found, which may come from a later line when the first has
    // none, and "\n" when no line has one.
    for (const Line &line : lines_)
        if (!line.ending.empty())
            return line.ending;
    return "\n";
}

void SettingsText::Append(const std::string &text)
{
    std::string ending = NewLineEnding();
    if (!lines_.empty() && lines_.back().ending.empty())
        lines_.back().ending = ending;
    Line line;
    line.text = text;
    line.ending = ending;
    line.kind = text.empty() ? BLANK : SECTION;
    // A blank line stays in the section before it. A header's section is the text between its
    // brackets, so only "" or "[name]" may be passed in.
    line.section = text.empty() ? (lines_.empty() ? "" : lines_.back().section)
                                : text.substr(1, text.size() - 2);
    lines_.push_back(line);
}
