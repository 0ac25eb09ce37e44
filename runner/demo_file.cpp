// demo_file.cpp -- the demo file: parsed strictly, with the file and line of anything wrong
#include "runner/demo_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host.h"
#include "runner/file_kind.h"

#define MAX_DEMO_BYTES (256L * 1024 * 1024)
// The longest frame line is three 11-character motions, the buttons and 255 keys: about 800
// bytes. A longer line is refused before more of it is kept.
#define MAX_LINE_BYTES 1024
// lX lY lZ, buttons and at most one word per key code 1 to 255.
#define MAX_WORDS (4 + 255)
// An error quotes no more than this much of the text it refuses.
#define QUOTE_BYTES 40
// The shortest frame line, "0 0 0 0\n", bounds the frames a file of a given size can hold.
#define MIN_FRAME_LINE_BYTES 8
// A stored frame keeps where its keys begin in the 28 bits above the buttons.
#define MAX_KEY_CODES (1u << 28)

namespace {

struct Word {
    const char *at;
    size_t size;
};

// A demo being read: the lines so far and the part of the demo they made.
struct DemoReading {
    const std::string *name;
    Demo *demo;
    int line;
    int seen; // lines that are neither blank nor comments
};

} // namespace

// "'path':line: what": the path is quoted, as every name from outside is.
static std::string AtLine(const std::string &name, int line, const std::string &what)
{
    return QuoteText(name) + ":" + std::to_string(line) + ": " + what;
}

static bool SetError(std::string *error, const std::string &name, int line, const std::string &what)
{
    *error = AtLine(name, line, what);
    return false;
}

// At most QUOTE_BYTES of the word, escaped: neither a huge word nor a terminal's escape
// sequence reaches stderr whole. The word is handed over whole (a line bounds it), so that a
// character across the bound is left out rather than shown as broken bytes.
static std::string Quote(const Word &word)
{
    return QuoteText(std::string(word.at, word.size), QUOTE_BYTES);
}

static bool Is(const Word &word, const char *text)
{
    return word.size == std::strlen(text) && std::memcmp(word.at, text, word.size) == 0;
}

// A whole decimal number within [low, high], with an optional sign.
static bool ParseNumber(const Word &word, long long low, long long high, long long *value)
{
    if (word.size == 0 || word.size > 20)
        return false;
    size_t at = (word.at[0] == '-' || word.at[0] == '+') ? 1 : 0;
    bool negative = word.at[0] == '-';
    if (at == word.size)
        return false;
    long long n = 0;
    // Every bound fits well within 40 bits, so stopping past it never overflows.
    const long long LIMIT = 1LL << 40;
    for (; at < word.size; at++) {
        char c = word.at[at];
        if (c < '0' || c > '9')
            return false;
        if (n < LIMIT)
            n = n * 10 + (c - '0');
    }
    if (negative)
        n = -n;
    if (n < low || n > high)
        return false;
    *value = n;
    return true;
}

static bool KeyDown(const DemoFrame &frame, int code)
{
    return (frame.keys[code / 8] & (1u << (code % 8))) != 0;
}

static void SetKeyDown(DemoFrame *frame, int code)
{
    frame->keys[code / 8] |= (uint8_t)(1u << (code % 8));
}

// The codes of the keys down, from 1 up, into codes; how many. Whole bytes of keys up are
// passed over at once: most frames have none down, and long demos have millions of frames.
static int KeysDown(const DemoFrame &frame, uint8_t codes[255])
{
    int count = 0;
    for (int byte = 0; byte < 32; byte++) {
        unsigned bits = frame.keys[byte];
        if (byte == 0)
            bits &= ~1u; // code 0 is no key
        while (bits != 0) {
            codes[count++] = (uint8_t)(byte * 8 + __builtin_ctz(bits));
            bits &= bits - 1;
        }
    }
    return count;
}

static int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

static bool ParseKey(const Word &word, int *code)
{
    if (word.size != 2 || HexDigit(word.at[0]) < 0 || HexDigit(word.at[1]) < 0)
        return false;
    *code = HexDigit(word.at[0]) * 16 + HexDigit(word.at[1]);
    return *code != 0;
}

static bool ParseFrame(const Word *words, size_t count, DemoFrame *frame, std::string *why)
{
    if (count < 4) {
        *why = "a frame needs lX lY lZ and buttons";
        return false;
    }
    if (count > MAX_WORDS) {
        *why = "a frame has at most 255 keys";
        return false;
    }
    long long value = 0;
    int32_t *axes[3] = {&frame->x, &frame->y, &frame->z};
    for (int i = 0; i < 3; i++) {
        if (!ParseNumber(words[i], INT32_MIN, INT32_MAX, &value)) {
            *why = "motion " + Quote(words[i]) + " is not a signed 32-bit number";
            return false;
        }
        *axes[i] = (int32_t)value;
    }
    if (!ParseNumber(words[3], 0, 15, &value)) {
        *why = "buttons " + Quote(words[3]) + " is not a mask from 0 to 15";
        return false;
    }
    frame->buttons = (uint8_t)value;
    for (size_t i = 4; i < count; i++) {
        int code = 0;
        if (!ParseKey(words[i], &code)) {
            *why = "key " + Quote(words[i]) + " is not a key code of two hex digits";
            return false;
        }
        SetKeyDown(frame, code);
    }
    return true;
}

static bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Splits into words up to one past the most a line may hold; the count is then enough to
// refuse the line.
static size_t SplitWords(const char *text, size_t size, Word *words)
{
    size_t count = 0;
    size_t at = 0;
    while (count <= MAX_WORDS) {
        while (at < size && IsSpace(text[at]))
            at++;
        if (at == size)
            break;
        size_t start = at;
        while (at < size && !IsSpace(text[at]))
            at++;
        words[count++] = Word{text + start, at - start};
    }
    return count;
}

static bool LineTooLong(const DemoReading &reading, std::string *error)
{
    return SetError(error, *reading.name, reading.line + 1,
                    "line too long (a demo's lines are under " + std::to_string(MAX_LINE_BYTES) +
                        " bytes)");
}

// One line without its newline. cutShort: the file ended in it, with no newline after it.
static bool TakeLine(DemoReading *reading, const char *text, size_t size, bool cutShort,
                     std::string *error)
{
    if (size > MAX_LINE_BYTES)
        return LineTooLong(*reading, error);
    reading->line++;
    if (size > 0 && text[size - 1] == '\r')
        size--;
    const std::string &name = *reading->name;
    Demo *demo = reading->demo;
    size_t first = 0;
    while (first < size && (text[first] == ' ' || text[first] == '\t'))
        first++;
    if (first == size || text[first] == '#')
        return true;
    Word words[MAX_WORDS + 1];
    size_t count = SplitWords(text, size, words);
    reading->seen++;
    if (reading->seen == 1) {
        long long format = 0;
        bool header = count == 2 && Is(words[0], "zaf-demo");
        // A later program's demo is named as such, so the player knows to update, not that
        // the file is damaged.
        if (header && words[1].at[0] != '+' &&
            ParseNumber(words[1], DEMO_FORMAT + 1, INT32_MAX, &format))
            return SetError(error, name, reading->line,
                            "made by a newer zaf (format " + std::to_string(format) +
                                "); this one reads format " + std::to_string(DEMO_FORMAT));
        if (!header || !Is(words[1], "1"))
            return SetError(error, name, reading->line,
                            "not a demo: the first line must be '" DEMO_HEADER "'");
    } else if (reading->seen == 2) {
        long long tick = 0;
        if (count != 2 || !Is(words[0], "start-tick") ||
            !ParseNumber(words[1], 0, UINT32_MAX, &tick) || words[1].at[0] == '-' ||
            words[1].at[0] == '+')
            return SetError(error, name, reading->line,
                            "expected 'start-tick' and an unsigned 32-bit number");
        demo->startTick = (uint32_t)tick;
    } else {
        DemoFrame frame;
        std::string why;
        if (!ParseFrame(words, count, &frame, &why)) {
            // A run killed while writing leaves its last line cut; the frames before it stand.
            if (cutShort) {
                demo->warning = AtLine(name, reading->line,
                                       "the last line is cut short (no newline at its end); it "
                                       "is dropped");
                return true;
            }
            return SetError(error, name, reading->line, why);
        }
        AddDemoFrame(demo, frame);
    }
    return true;
}

static bool FinishReading(const DemoReading &reading, std::string *error)
{
    if (reading.seen < 2)
        return SetError(error, *reading.name, reading.line,
                        reading.seen == 0 ? "empty: no demo header" : "no start-tick line");
    return true;
}

bool ReadDemo(const std::string &path, Demo *demo, std::string *error)
{
    *demo = Demo();
    int file = OpenRegularForReading(path, error);
    if (file < 0)
        return false;
    struct stat about = {};
    if (fstat(file, &about) != 0 || about.st_size > MAX_DEMO_BYTES) {
        *error = QuoteText(path) + ": too large for a demo";
        close(file);
        return false;
    }
    // The file's size bounds the frames, so the list never has to grow by copying. Pages of
    // the reserve that no frame reaches are never touched and cost nothing.
    demo->frames.reserve((size_t)about.st_size / MIN_FRAME_LINE_BYTES + 1);

    DemoReading reading = {&path, demo, 0, 0};
    std::string line;
    line.reserve(MAX_LINE_BYTES + 1);
    std::vector<char> chunk(64 * 1024);
    long long readSoFar = 0;
    for (;;) {
        ssize_t got = read(file, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            int why = errno;
            *error = QuoteText(path) + ": cannot read: " + std::strerror(why);
            close(file);
            return false;
        }
        if (got == 0)
            break;
        // A file still growing (the part file of a recording under way) is read no further.
        readSoFar += got;
        if (readSoFar > MAX_DEMO_BYTES) {
            *error = QuoteText(path) + ": too large for a demo";
            close(file);
            return false;
        }
        const char *at = chunk.data();
        const char *end = at + got;
        while (at < end) {
            const char *newline = (const char *)std::memchr(at, '\n', (size_t)(end - at));
            const char *stop = newline ? newline : end;
            if (line.size() + (size_t)(stop - at) > MAX_LINE_BYTES) {
                close(file);
                return LineTooLong(reading, error);
            }
            line.append(at, (size_t)(stop - at));
            if (!newline)
                break;
            if (!TakeLine(&reading, line.data(), line.size(), false, error)) {
                close(file);
                return false;
            }
            line.clear();
            at = newline + 1;
        }
    }
    close(file);
    if (!line.empty() && !TakeLine(&reading, line.data(), line.size(), true, error))
        return false;
    return FinishReading(reading, error);
}

std::string FormatDemoFrame(const DemoFrame &frame)
{
    char line[64];
    std::snprintf(line, sizeof line, "%d %d %d %u", (int)frame.x, (int)frame.y, (int)frame.z,
                  (unsigned)frame.buttons);
    std::string text = line;
    static const char HEX[] = "0123456789ABCDEF";
    uint8_t codes[255];
    int count = KeysDown(frame, codes);
    for (int i = 0; i < count; i++) {
        char key[3] = {' ', HEX[codes[i] >> 4], HEX[codes[i] & 15]};
        text.append(key, 3);
    }
    return text;
}

size_t DemoLength(const Demo &demo)
{
    return demo.frames.size();
}

DemoFrame DemoFrameAt(const Demo &demo, size_t k)
{
    const StoredFrame &stored = demo.frames[k];
    DemoFrame frame;
    frame.x = stored.x;
    frame.y = stored.y;
    frame.z = stored.z;
    frame.buttons = (uint8_t)(stored.keysAndButtons & 15);
    size_t first = stored.keysAndButtons >> 4;
    size_t end = k + 1 < demo.frames.size() ? demo.frames[k + 1].keysAndButtons >> 4
                                            : demo.keyCodes.size();
    for (size_t i = first; i < end; i++)
        SetKeyDown(&frame, demo.keyCodes[i]);
    return frame;
}

void AddDemoFrame(Demo *demo, const DemoFrame &frame)
{
    // A demo within MAX_DEMO_BYTES holds at most a third as many keys as MAX_KEY_CODES.
    static_assert(MAX_DEMO_BYTES / 3 < MAX_KEY_CODES, "key positions must fit their 28 bits");
    StoredFrame stored;
    stored.x = frame.x;
    stored.y = frame.y;
    stored.z = frame.z;
    stored.keysAndButtons = (uint32_t)(demo->keyCodes.size() << 4) | (frame.buttons & 15u);
    demo->frames.push_back(stored);
    uint8_t codes[255];
    int count = KeysDown(frame, codes);
    demo->keyCodes.insert(demo->keyCodes.end(), codes, codes + count);
}

void FrameToSnapshots(const DemoFrame &frame, BYTE keys[256], DIMOUSESTATE *mouse)
{
    for (int code = 0; code < 256; code++)
        keys[code] = KeyDown(frame, code) ? 0x80 : 0;
    mouse->lX = frame.x;
    mouse->lY = frame.y;
    mouse->lZ = frame.z;
    for (int i = 0; i < 4; i++)
        mouse->rgbButtons[i] = (frame.buttons & (1u << i)) ? 0x80 : 0;
}

DemoFrame SnapshotsToFrame(const BYTE keys[256], const DIMOUSESTATE *mouse)
{
    DemoFrame frame;
    // Code 0 is no key; a demo cannot carry it.
    for (int code = 1; code < 256; code++)
        if (keys[code] & 0x80)
            SetKeyDown(&frame, code);
    frame.x = mouse->lX;
    frame.y = mouse->lY;
    frame.z = mouse->lZ;
    for (int i = 0; i < 4; i++)
        if (mouse->rgbButtons[i] & 0x80)
            frame.buttons |= (uint8_t)(1u << i);
    return frame;
}
