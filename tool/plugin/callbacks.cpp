#include "output.h"
#include "plugin/plugin_api.h"

// The only source of copy progress: the transfer page reads the second bracketed number.
int ProgressProc(int pluginNr, const char* sourceName, const char* targetName, int percentDone)
{
    DebugLog("ProgressProc: [%d] [%d] \"%s\" => \"%s\"\n", pluginNr, percentDone, targetName, sourceName);
    return 0;
}

void LogProc(int pluginNr, int msgType, const char* logString)
{
    DebugLog("LogProc: [%d] [%d] \"%s\"\n", pluginNr, msgType, logString);
}

int RequestProc(int, int, const char*, const char*, char*, int)
{
    return 0;
}
