// What the plug-in keeps between calls: the caller's callbacks and the debug switch.
#pragma once

#include "fs_plugin.h"

namespace quaylink {

void StoreCallbacks(int pluginNr, ProgressProcFn progress, LogProcFn log);
void SetDebug(bool on);

// Reports a line through LogProc, only when debug is on and LogProc was given.
void Log(int msgType, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Reports the progress of a copy through ProgressProc; true when the caller asks to abort.
bool ProgressAsksAbort(const char* sourceName, const char* targetName, int percentDone);

}  // namespace quaylink
