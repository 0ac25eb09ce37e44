// end_signals.cpp -- a hang-up or a quit from the terminal ends the game through its loop
#include <signal.h>

#include "platform/kernel/kernel.h"

// SDL turns SIGINT and SIGTERM into SDL_QUIT and so into WM_CLOSE. SIGHUP and SIGQUIT would
// otherwise end the process at once, cutting a recording short and leaving the display as it
// was; here they only mark the end, which the next pump of events turns into WM_CLOSE.
static volatile sig_atomic_t endAsked = 0;
static const int END_SIGNALS[] = {SIGHUP, SIGQUIT};
static struct sigaction before[2];
static bool caught = false;

static void NoteEnd(int)
{
    endAsked = 1;
}

void CatchEndSignals(void)
{
    if (caught)
        return;
    struct sigaction action = {};
    action.sa_handler = NoteEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; i++)
        sigaction(END_SIGNALS[i], &action, &before[i]);
    endAsked = 0;
    caught = true;
}

void ReleaseEndSignals(void)
{
    if (!caught)
        return;
    for (int i = 0; i < 2; i++)
        sigaction(END_SIGNALS[i], &before[i], nullptr);
    caught = false;
}

bool EndSignalled(void)
{
    return endAsked != 0;
}

void ForgetEndSignal(void)
{
    endAsked = 0;
}
