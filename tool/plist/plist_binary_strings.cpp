#include "plist/plist_binary_strings.h"

#include <cstdint>
#include <stdexcept>

namespace {

void AppendUtf8(std::string& text, uint32_t codePoint)
{
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | codePoint >> 6);
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | codePoint >> 12);
        text += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | codePoint >> 18);
        text += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool IsHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::string Latin1ToUtf8(const unsigned char* bytes, size_t count)
{
    // Almost every string is ASCII: copied whole up to the first byte that is not.
    size_t ascii = 0;
    while (ascii < count && bytes[ascii] < 0x80)
        ++ascii;
    std::string text(reinterpret_cast<const char*>(bytes), ascii);
    if (ascii == count)
        return text;
    text.reserve(ascii + 2 * (count - ascii));
    for (size_t i = ascii; i < count; ++i)
        AppendUtf8(text, bytes[i]);
    return text;
}

std::string Utf16ToUtf8(const unsigned char* bytes, size_t units)
{
    std::string text;
    text.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        uint32_t unit = uint32_t{bytes[2 * i]} << 8 | bytes[2 * i + 1];
        if (IsHighSurrogate(unit) && i + 1 < units) {
            const uint32_t next = uint32_t{bytes[2 * i + 2]} << 8 | bytes[2 * i + 3];
            if (IsLowSurrogate(next)) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            }
        }
        // A surrogate still standing alone names no character.
        if (unit >= 0xD800 && unit <= 0xDFFF)
            throw std::runtime_error("Plist: UTF-16 string with an unpaired surrogate");
        AppendUtf8(text, unit);
    }
    return text;
}
