// terminal_web.cpp -- whether a descriptor is a terminal, asked of node where node runs the
// program: emscripten's own isatty calls its standard streams terminals wherever they lead.
// A page has no terminal.
#include "runner/terminal.h"

#include <emscripten.h>

EM_JS(int, AskNodeIsTerminal, (int fd), {
    if (typeof process === 'undefined' || fd < 0 || fd > 2)
        return 0;
    return require('tty').isatty(fd) ? 1 : 0;
});

bool IsTerminal(int fd)
{
    return AskNodeIsTerminal(fd) == 1;
}
