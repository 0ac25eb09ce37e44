// settings_text.h -- the settings file's INI text line by line: what each line says, and values
// changed in place so that every other line, its order and its line ending stay as written
#pragma once

#include <string>
#include <vector>

// The text format: blank lines; comment lines, whose first character after any blanks is ';'
// or '#'; "[section]" lines (whatever follows the ']' is a comment); and "name = value" lines
// (':' serves as '=' too), where a ';' after a blank starts a comment. An indented line
// without '=' or ':' that follows a setting continues it: it is another value for that name.
// A value set more than once counts as it is set last. No line is too long.
class SettingsText {
public:
    // Text as read from the file; a UTF-8 byte order mark before the first line is kept.
    explicit SettingsText(const std::string &text);

    // One name's value as a line sets it, with its section and the line's number from 1.
    struct Setting {
        std::string section;
        std::string name;
        std::string value;
        int line;
    };
    // Every value set, in the order of the lines.
    std::vector<Setting> Settings() const;
    // The number of the first line that is none of the kinds above; 0 when every line is one.
    int FirstStrangeLine() const;

    // Gives name in section this value where it is set last (its other lines are left as they
    // are); where it is not set, adds it after the last setting of the section's last
    // appearance, or adds the section at the end of the text.
    void Set(const std::string &section, const std::string &name, const std::string &value);
    // Takes out every line that sets name in section, with its continuations.
    void Remove(const std::string &section, const std::string &name);

    // The whole text again, as edited.
    std::string Text() const;

private:
    enum Kind { BLANK, COMMENT, SECTION, SETTING, CONTINUATION, STRANGE };
    struct Line {
        std::string text;   // without its ending
        std::string ending; // "\n", "\r\n", or "" for a last line without one
        Kind kind = BLANK;
        std::string section; // the section the line is in (a section line's own)
        std::string name;    // of a setting, or of the setting a continuation belongs to
        size_t valueAt = 0;  // where the value stands in text, and its length
        size_t valueSize = 0;
    };

    // The ending new lines get: the first line's, so a CRLF file stays CRLF.
    std::string NewLineEnding() const;
    // Adds a blank line (text empty) or a section's line at the end.
    void Append(const std::string &text);

    std::vector<Line> lines_;
};
