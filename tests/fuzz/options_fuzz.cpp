// options_fuzz.cpp -- libFuzzer target: any bytes as a command line, NUL between arguments
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host.h"
#include "runner/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<std::string> words(1, "zaf");
    words.push_back(std::string());
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0)
            words.push_back(std::string());
        else
            words.back() += (char)data[i];
    }
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);

    RunOptions options;
    std::string error;
    std::string out;
    switch (ParseOptions((int)words.size(), argv.data(), &options, &error, &out)) {
    case OPTIONS_BAD:
        // One short line: whatever the words hold, no control byte and no page of them.
        if (error.empty() || error.size() > 4 * QUOTE_LIMIT + 100)
            abort();
        for (unsigned char c : error)
            if (c < 0x20 || c == 0x7F)
                abort();
        break;
    case OPTIONS_DONE:
        if (out.empty() || !error.empty())
            abort();
        break;
    case OPTIONS_RUN:
        // Whatever is run with was named on the line, whole and in order.
        if (!error.empty())
            abort();
        if (!options.recordPath.empty() && options.recordPath == options.replayPath)
            abort();
        for (const ShotRequest &shot : options.shots)
            if (shot.present < 1 || shot.path.empty())
                abort();
        break;
    default:
        abort();
    }
    return 0;
}
