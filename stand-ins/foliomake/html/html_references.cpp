// Rewrites only the digits, so that the parser reads the reference as before, semicolon or not.
// A reference in markup that the parser reads raw (a script, a comment) changes as well, which
// nothing in the book shows.
#include "html/html_references.h"

#include <cctype>

namespace foliomake {
namespace {

constexpr unsigned long kLastCodePoint = 0x10FFFF;

int DigitValue(char c, bool hex)
{
    const auto byte = static_cast<unsigned char>(c);
    if (std::isdigit(byte))
        return c - '0';
    if (hex && std::isxdigit(byte))
        return std::tolower(byte) - 'a' + 10;
    return -1;
}

}  // namespace

std::string WithReferencesInUnicode(std::string text)
{
    std::string mended;
    size_t copied = 0;
    for (size_t at = text.find("&#"); at != std::string::npos; at = text.find("&#", at + 2)) {
        size_t digits = at + 2;
        const bool hex = digits < text.size() && (text[digits] == 'x' || text[digits] == 'X');
        if (hex)
            ++digits;
        unsigned long value = 0;
        size_t end = digits;
        for (int digit; end < text.size() && (digit = DigitValue(text[end], hex)) >= 0; ++end)
            value = value > kLastCodePoint ? value : value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
        if (value <= kLastCodePoint)
            continue;
        mended.append(text, copied, digits - copied);
        mended += hex ? "FFFD" : "65533";
        copied = end;
    }
    if (copied == 0)
        return text;
    mended.append(text, copied, std::string::npos);
    return mended;
}

}  // namespace foliomake
