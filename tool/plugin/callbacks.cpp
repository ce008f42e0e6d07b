#include "output.h"
#include "platform/cancel_signals.h"
#include "plugin/plugin_api.h"

// The only source of copy progress: the transfer page reads the second bracketed number. A
// cancelled run asks the plug-in to abort the copy.
int ProgressProc(int pluginNr, const char* sourceName, const char* targetName, int percentDone)
{
    DebugLog("ProgressProc: [%d] [%d] \"%s\" => \"%s\"\n", pluginNr, percentDone, targetName, sourceName);
    return CancelRequested() ? 1 : 0;
}

void LogProc(int pluginNr, int msgType, const char* logString)
{
    DebugLog("LogProc: [%d] [%d] \"%s\"\n", pluginNr, msgType, logString);
}

int RequestProc(int, int, const char*, const char*, char*, int)
{
    return 0;
}
