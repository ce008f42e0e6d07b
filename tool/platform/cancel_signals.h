// Cancelling a run from outside: the window ends a copy with SIGTERM, a terminal with SIGINT or
// SIGHUP. Once caught, they ask the run to stop at its next step instead of ending it where it
// stands, so that it can take back what it half did and release its lock.
#pragma once

#include <sys/types.h>

// From now on the three signals set the cancel request instead of ending the process. Calls
// that wait (a lock, a child) return early with EINTR.
void CatchCancelSignals();

// Whether one of the signals came.
bool CancelRequested();

// The child program a cancel kills at once (0: none): it does not hear the signal sent to this run.
void SetCancelledChild(pid_t child);
