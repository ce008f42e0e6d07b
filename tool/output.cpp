#include "output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/watched_stdout.h"
#include "tool_settings.h"

namespace {

enum { DEBUG_LINE_SIZE = 2048, LOG_LINE_SIZE = 4096 };

const char ERROR_MARK[] = "[ERROR]";
const size_t ERROR_MARK_LENGTH = sizeof ERROR_MARK - 1;
const size_t NOT_AN_ERROR_LINE = static_cast<size_t>(-1);

bool runFailed = false;
// How much of ERROR_MARK the current output line begins with so far.
size_t errorMarkSeen = 0;

void WatchErrorMark(const char* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] == '\n') {
            errorMarkSeen = 0;
        } else if (errorMarkSeen < ERROR_MARK_LENGTH && bytes[i] == ERROR_MARK[errorMarkSeen]) {
            if (++errorMarkSeen == ERROR_MARK_LENGTH)
                runFailed = true;
        } else {
            errorMarkSeen = NOT_AN_ERROR_LINE;
        }
    }
}

std::string WithCrLf(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n')
            out += '\r';
        out += *p;
    }
    return out;
}

}  // namespace

void DebugLog(const char* format, ...)
{
    // A caller without -debug learns of a failure from its "[ERROR]" line alone.
    if (!gSettings.debug && strncmp(format, ERROR_MARK, ERROR_MARK_LENGTH) != 0)
        return;
    char line[DEBUG_LINE_SIZE] = {};
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    fputs(line, stdout);
    fflush(nullptr);
}

void AppendLog(const char* format, ...)
{
    if (gSettings.logfile[0] == '\0')
        return;
    char line[LOG_LINE_SIZE] = {};
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    AppendCrLfText(gSettings.logfile, line);
}

bool AppendCrLfText(const char* path, const char* text)
{
    FILE* file = fopen(path, "ab");
    if (!file)
        return false;
    const std::string bytes = WithCrLf(text);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    return true;
}

void WatchForErrorLines()
{
    WatchStandardOutput(WatchErrorMark);
}

void MarkRunFailed()
{
    runFailed = true;
}

bool RunFailed()
{
    // Lines still in the stream's buffer have not been seen yet.
    fflush(stdout);
    return runFailed;
}
