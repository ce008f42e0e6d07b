#include "platform/cancel_signals.h"

#include <signal.h>

#include <initializer_list>

namespace {

volatile sig_atomic_t cancelRequested = 0;
volatile sig_atomic_t cancelledChild = 0;

void OnCancelSignal(int)
{
    cancelRequested = 1;
    const pid_t child = cancelledChild;
    if (child > 0)
        kill(child, SIGKILL);
}

}  // namespace

void CatchCancelSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnCancelSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait for a lock or for a child ends at the signal.
    action.sa_flags = 0;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool CancelRequested()
{
    return cancelRequested != 0;
}

void SetCancelledChild(pid_t child)
{
    cancelledChild = child;
    // A signal that came before the child was known has killed nothing yet.
    if (child > 0 && cancelRequested)
        kill(child, SIGKILL);
}
