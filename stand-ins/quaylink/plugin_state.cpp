/*
 * Holds one set of callbacks for the whole process and sends log lines and copy progress through
 * it. StoreCallbacks replaces the number and both callbacks together but leaves the debug switch
 * as it was. Nothing here locks the state.
 */
#include "plugin_state.h"

#include <cstdarg>
#include <cstdio>

namespace quaylink {
namespace {

struct PluginState {
    int pluginNr = 0;
    ProgressProcFn progress = nullptr;
    LogProcFn log = nullptr;
    bool debug = false;
};

PluginState state;

}  // namespace

void StoreCallbacks(int pluginNr, ProgressProcFn progress, LogProcFn log)
{
    state.pluginNr = pluginNr;
    state.progress = progress;
    state.log = log;
}

void SetDebug(bool on)
{
    state.debug = on;
}

void Log(int msgType, const char* format, ...)
{
    if (!state.debug || state.log == nullptr)
        return;
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);  // cuts a line that does not fit
    va_end(arguments);
    state.log(state.pluginNr, msgType, line);
}

bool ProgressAsksAbort(const char* sourceName, const char* targetName, int percentDone)
{
    // Without a callback no one can ask to abort, so the copy goes on.
    if (state.progress == nullptr)
        return false;
    return state.progress(state.pluginNr, sourceName, targetName, percentDone) != 0;
}

}  // namespace quaylink
