// demo_fuzz.cpp -- libFuzzer target: any bytes as a demo file, and the demo written back
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/demo_file.h"
#include "tests/fuzz/memfd_path.h"

static bool SameFrame(const DemoFrame &a, const DemoFrame &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.buttons == b.buttons &&
           std::memcmp(a.keys, b.keys, sizeof a.keys) == 0;
}

static bool SameDemo(const Demo &a, const Demo &b)
{
    if (a.startTick != b.startTick || DemoLength(a) != DemoLength(b))
        return false;
    for (size_t k = 0; k < DemoLength(a); k++)
        if (!SameFrame(DemoFrameAt(a, k), DemoFrameAt(b, k)))
            return false;
    return true;
}

// "'name':N: what", with a short message that shows no raw control byte. The fuzzer's paths are
// plain ASCII, so quoted they read as themselves.
static bool NamesFileAndLine(const std::string &error, const std::string &name)
{
    std::string quoted = "'" + name + "':";
    if (error.compare(0, quoted.size(), quoted) != 0)
        return false;
    size_t at = quoted.size();
    size_t digits = error.find_first_not_of("0123456789", at);
    if (digits == at || digits == std::string::npos || error.compare(digits, 2, ": ") != 0)
        return false;
    for (size_t i = 0; i < error.size(); i++) {
        unsigned char c = (unsigned char)error[i];
        if (c < 0x20 || c == 0x7F)
            return false;
        // Readable UTF-8 is kept; a C1 control (U+0080..U+009F, 0xC2 then 0x80..0x9F) is not.
        unsigned char next = i + 1 < error.size() ? (unsigned char)error[i + 1] : 0;
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F)
            return false;
    }
    // 40 bytes quoted, each at most four characters escaped, and a sentence around them.
    return error.size() < quoted.size() + 4 * 40 + 120;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *path = InputAsFile(data, size);
    if (path == nullptr)
        return 0;
    std::string name = path;
    Demo read;
    std::string readError;
    if (!ReadDemo(name, &read, &readError)) {
        if (!NamesFileAndLine(readError, name))
            abort();
        return 0;
    }
    if (!read.warning.empty() && !NamesFileAndLine(read.warning, name))
        abort();

    // Written back as the recorder writes it, the demo reads as the same frames.
    std::string again = DEMO_HEADER "\nstart-tick " + std::to_string(read.startTick) + "\n";
    for (size_t k = 0; k < DemoLength(read); k++)
        again += FormatDemoFrame(DemoFrameAt(read, k)) + "\n";
    path = InputAsFile((const uint8_t *)again.data(), again.size());
    if (path == nullptr)
        return 0;
    Demo back;
    std::string backError;
    if (!ReadDemo(path, &back, &backError) || !SameDemo(read, back) || !back.warning.empty())
        abort();
    return 0;
}
