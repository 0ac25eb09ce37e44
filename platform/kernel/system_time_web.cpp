// system_time_web.cpp -- the page's clock and its sleep, which gives the page its turn: the game
// runs on the page's one thread, which draws and takes input only while the game sleeps
#include <emscripten.h>

#include <cmath>
#include <ctime>

#include "platform/kernel/kernel.h"

// Gives the page ms milliseconds, then comes back (the program is built with ASYNCIFY, which
// unwinds the stack to here and back). A timer set from a timer's own callback is held to 4 ms
// once they nest; set from a message instead, it runs when asked.
EM_ASYNC_JS(void, SleepOnPage, (int ms), {
    await new Promise(function(resume) {
        var channel = new MessageChannel();
        channel.port1.onmessage = function() { setTimeout(resume, ms); };
        channel.port2.postMessage(0);
    });
});

namespace {

const long long NS_PER_MS = 1000000;

class PageTime : public SystemTime {
public:
    // The page's clock counts from its opening; it is counted here from the wall clock's second
    // at the first read, so that each run seeds its generator differently, as the desktop's
    // count since boot does.
    long long NowNs() override
    {
        if (baseNs < 0) {
            timespec wall = {};
            clock_gettime(CLOCK_REALTIME, &wall);
            baseNs = (long long)wall.tv_sec * 1000000000ll;
            openedMs = emscripten_get_now();
        }
        return baseNs + std::llround((emscripten_get_now() - openedMs) * (double)NS_PER_MS);
    }

    // In whole milliseconds, and at least one: whenever the game sleeps, the page has its turn.
    void SleepUntilNs(long long ns) override
    {
        long long left = ns - NowNs();
        SleepOnPage(left > NS_PER_MS ? (int)((left + NS_PER_MS - 1) / NS_PER_MS) : 1);
    }

private:
    long long baseNs = -1;
    double openedMs = 0;
};

} // namespace

SystemTime &MachineTime(void)
{
    static PageTime page;
    return page;
}
