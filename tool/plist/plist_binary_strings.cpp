/*
 * Turns one-byte and big-endian two-byte strings into UTF-8. One-byte text with no byte above 0x7F
 * is copied unchanged; otherwise each byte is taken as a code point and encoded by AppendUtf8.
 * Two-byte text goes through the same encoder once surrogate pairs are joined.
 */
#include "plist/plist_binary_strings.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

// The lead byte carries the highest bits and each following byte six more: 0xE9 becomes C3 A9.
// Surrogates are not checked here, so the caller must reject them first.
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

uint64_t Load8(const unsigned char* bytes)
{
    uint64_t word;
    // memcpy allows any alignment. Byte order is irrelevant, since IsAscii tests the same bit in
    // every byte.
    std::memcpy(&word, bytes, 8);
    return word;
}

uint32_t Load4(const unsigned char* bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// Looks at whole words, the last one overlapping the one before, never at single bytes but for
// strings shorter than four.
bool IsAscii(const unsigned char* bytes, size_t count)
{
    uint64_t highBits = 0;
    if (count >= 8) {
        // The strict comparison leaves the last one to eight bytes to the load below: 11 bytes are
        // read at 0 and 3.
        for (size_t i = 0; i + 8 < count; i += 8)
            highBits |= Load8(bytes + i);
        highBits |= Load8(bytes + count - 8);
    } else if (count >= 4) {
        highBits = Load4(bytes) | Load4(bytes + count - 4);
    } else {
        for (size_t i = 0; i < count; ++i)
            highBits |= bytes[i];
    }
    return (highBits & 0x8080808080808080) == 0;
}

}  // namespace

std::string Latin1ToUtf8(const unsigned char* bytes, size_t count)
{
    // Almost every string is ASCII and copied whole.
    if (IsAscii(bytes, count))
        return std::string(reinterpret_cast<const char*>(bytes), count);
    std::string text;
    text.reserve(2 * count);
    for (size_t i = 0; i < count; ++i)
        AppendUtf8(text, bytes[i]);
    return text;
}

std::string Utf16ToUtf8(const unsigned char* bytes, size_t units)
{
    std::string text;
    text.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        uint32_t unit = uint32_t{bytes[2 * i]} << 8 | bytes[2 * i + 1];
        // The bounds test comes before the next unit is read, so a high surrogate at the end stays
        // unpaired and throws below.
        if (IsHighSurrogate(unit) && i + 1 < units) {
            const uint32_t next = uint32_t{bytes[2 * i + 2]} << 8 | bytes[2 * i + 3];
            if (IsLowSurrogate(next)) {
                // Each half gives ten bits: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600.
                // The extra step then passes over the low half.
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
