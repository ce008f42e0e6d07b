#include "output.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "tool_settings.h"

namespace {

enum { DEBUG_LINE_SIZE = 2048, LOG_LINE_SIZE = 4096 };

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
