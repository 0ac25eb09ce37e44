// options.cpp -- parses the command line strictly: anything unknown or malformed is refused
#include "runner/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"

#ifndef ZAF_VERSION
#error "ZAF_VERSION must give the program's version"
#endif

static const char USAGE[] =
    "usage: zaf [options]\n"
    "  --help                 show this and exit\n"
    "  --version              show the version and exit\n"
    "  --window               play in a window (1024x768 at first) instead of full screen\n"
    "  --fullscreen           cover the desktop, whatever the last game was left in\n"
    "  --record FILE          play as usual and write a demo of the run to FILE\n"
    "  --replay FILE          take the input from the demo FILE instead of the devices\n"
    "  --headless             with --replay: show and play nothing, as fast as possible\n"
    "  --integer              enlarge only by whole factors, with black borders\n"
    "  --sharp                enlarge by a whole factor, then smoothly to fit (the default)\n"
    "  --screenshot N FILE    save the picture of the Nth frame presented, as PNG or BMP by\n"
    "                         FILE's extension (.png or .bmp; repeatable)\n"
    "How to play: move the mouse to steer the cursor, hold the left button to fire.\n"
    "Escape or left Alt ends the game, and so does Alt+Tab. F11 switches between full\n"
    "screen and a window, F12 saves a PNG screenshot, Ctrl+F10 lets the mouse go and takes\n"
    "it again (in a window, a click takes it too). A replay that is shown ends with Escape\n"
    "or by closing its window.\n"
    "Settings: full screen or window, the window's size and place, and the scaling are kept\n"
    "in $XDG_CONFIG_HOME/zaf/zaf.conf (~/.config/zaf/zaf.conf) when a shown game ends and\n"
    "read at the next start; the options above win over them.\n";

// A whole positive decimal number, nothing else.
static bool ParseCount(const char *text, long *value)
{
    // strspn accepts digits only, so text strtol would take, such as " 5", "+5" or "-1", is
    // refused first; "12a" gives a span of 2 against a length of 3. An empty string is refused on
    // its own, as its span and length are both zero.
    if (!*text || std::strspn(text, "0123456789") != std::strlen(text))
        return false;
    // errno is cleared so that ERANGE can only be this call's: twenty nines overflow long and are
    // refused, and "0" fails n < 1.
    errno = 0;
    char *end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (errno == ERANGE || n < 1)
        return false;
    *value = n;
    return true;
}

// Options are reset first, so a parse never starts from an earlier fill, and the first problem
// found ends it with its message.
OptionsVerdict ParseOptions(int argc, char **argv, RunOptions *options, std::string *error,
                            std::string *out)
{
    *options = RunOptions();
    for (int i = 1; i < argc; i++) {
        std::string option = argv[i];
        // left counts the arguments after this one: with argc 4 and i 1, left is 2, room for
        // --screenshot's number and name.
        int left = argc - 1 - i;
        // --help and --version return at once, so arguments after them are not looked at, while a
        // bad one before them is still refused.
        if (option == "--help") {
            *out = USAGE;
            return OPTIONS_DONE;
        } else if (option == "--version") {
            *out = "zaf " ZAF_VERSION "\n";
            return OPTIONS_DONE;
        } else if (option == "--window") {
            options->windowed = true;
        } else if (option == "--fullscreen") {
            options->fullScreen = true;
        } else if (option == "--sharp") {
            options->sharp = true;
        } else if (option == "--headless") {
            options->headless = true;
        } else if (option == "--integer") {
            options->integer = true;
        } else if (option == "--record" || option == "--replay") {
            // Only an empty name is refused: the next argument is taken whatever it is, so
            // --record --window records into a file named --window.
            if (left < 1 || !*argv[i + 1]) {
                *error = option + " needs a file name";
                return OPTIONS_BAD;
            }
            // A reference to whichever field the option fills, so both options share the
            // given-twice check.
            std::string &path = option == "--record" ? options->recordPath : options->replayPath;
            if (!path.empty()) {
                *error = option + " is given twice";
                return OPTIONS_BAD;
            }
            // ++i steps past the file name so that the loop does not read it as an option.
            path = argv[++i];
        } else if (option == "--screenshot") {
            long present = 0;
            if (left < 2) {
                *error = "--screenshot needs a present number and a file name";
                return OPTIONS_BAD;
            }
            // The number is checked before the name: --screenshot 0 a.png fails here, and
            // --screenshot 30 a.png goes on.
            if (!ParseCount(argv[i + 1], &present)) {
                *error = "--screenshot: " + QuoteText(argv[i + 1]) +
                         " is not a present number (1 or more)";
                return OPTIONS_BAD;
            }
            if (!*argv[i + 2]) {
                *error = "--screenshot needs a file name";
                return OPTIONS_BAD;
            }
            // The format comes from the file's extension, so a name without .png or .bmp is
            // refused before any run starts.
            if (ShotFormatOf(argv[i + 2]) == SHOT_UNKNOWN) {
                *error = "--screenshot: " + QuoteText(argv[i + 2]) +
                         " does not end in .png or .bmp";
                return OPTIONS_BAD;
            }
            options->shots.push_back({present, argv[i + 2]});
            // i moves past the number and the name; with the loop's i++, the next option is read
            // three places on.
            i += 2;
        } else {
            *error = "unknown option " + QuoteText(option);
            return OPTIONS_BAD;
        }
    }
    // The pairs are checked after the loop, so their order on the line does not matter.
    if (options->windowed && options->fullScreen) {
        *error = "--window and --fullscreen ask for opposite things";
        return OPTIONS_BAD;
    }
    if (options->integer && options->sharp) {
        *error = "--integer and --sharp ask for opposite things";
        return OPTIONS_BAD;
    }
    // An empty recordPath would equal an empty replayPath, hence the first test.
    if (!options->recordPath.empty() && options->recordPath == options->replayPath) {
        *error = "--record and --replay name the same file";
        return OPTIONS_BAD;
    }
    // Nothing would be shown and nothing read: the run could only be ended by a signal.
    if (options->headless && options->replayPath.empty()) {
        *error = "--headless needs --replay: with no window and no input the run never ends";
        return OPTIONS_BAD;
    }
    return OPTIONS_RUN;
}
