#include "output.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "tool_settings.h"

namespace {

enum { DEBUG_LINE_SIZE = 2048, LOG_LINE_SIZE = 4096 };

bool runFailed = false;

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

void PrintError(const char* format, ...)
{
    runFailed = true;
    fputs("[ERROR] ", stdout);
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

bool RunFailed()
{
    return runFailed;
}

void DebugLog(const char* format, ...)
{
    if (!gSettings.debug)
        return;
    char line[DEBUG_LINE_SIZE] = {};
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    fputs(line, stdout);
    fflush(nullptr);
}

bool AppendLog(const char* format, ...)
{
    if (gSettings.logfile[0] == '\0')
        return true;
    char line[LOG_LINE_SIZE] = {};
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return AppendCrLfText(gSettings.logfile, line);
}

bool AppendCrLfText(const char* path, const char* text)
{
    FILE* file = fopen(path, "ab");
    if (!file)
        return false;
    const std::string bytes = WithCrLf(text);
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}
