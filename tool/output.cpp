#include "output.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "text_encoding.h"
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

std::string Formatted(const char* format, va_list args)
{
    va_list counting;
    va_copy(counting, args);
    const int size = vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    if (size <= 0)
        return "";
    std::string text(static_cast<size_t>(size) + 1, '\0');
    vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(size));
    return text;
}

// The line as it may be shown: on one line, with its own end kept.
std::string Shown(std::string_view line)
{
    const bool ended = !line.empty() && line.back() == '\n';
    std::string shown = OnOneLine(ended ? line.substr(0, line.size() - 1) : line);
    if (ended)
        shown += '\n';
    return shown;
}

}  // namespace

std::string OnOneLine(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // Printable ASCII, nearly all of a line, goes across a run at a time.
        const size_t printable = i;
        while (i < text.size() && text[i] >= 0x20 && text[i] < 0x7F)
            ++i;
        line.append(text.substr(printable, i - printable));
        if (i == text.size())
            break;
        // A control below 0x80: the printable ones went across above.
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            line += ' ';
            ++i;
            continue;
        }
        const size_t start = i;
        const char32_t code = DecodeUtf8(text, i);
        // A byte of 0x80 to 0x9F never begins a UTF-8 character: alone, it is that control in an
        // 8-bit character set. Encoded, U+0080 to U+009F are the same controls.
        const bool control = byte <= 0x9F || code <= 0x9F;
        if (control)
            line += ' ';
        else
            line.append(text.substr(start, i - start));
    }
    return line;
}

void PrintLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string line = Shown(Formatted(format, args));
    va_end(args);
    fputs(line.c_str(), stdout);
}

void PrintError(const char* format, ...)
{
    runFailed = true;
    va_list args;
    va_start(args, format);
    const std::string line = "[ERROR] " + Shown(Formatted(format, args));
    va_end(args);
    fputs(line.c_str(), stdout);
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
    fputs(Shown(line).c_str(), stdout);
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
