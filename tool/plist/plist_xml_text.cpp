#include "plist/plist_xml_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";

// The bytes that may need a change, NUL included: all but tab, line feed and the printable ASCII
// characters other than "&", "<" and ">".
constexpr std::array<bool, 256> LookedAtBytes()
{
    std::array<bool, 256> looked{};
    for (int byte = 0; byte < 256; ++byte)
        looked[byte] = byte < 0x20 || byte >= 0x80 || byte == '&' || byte == '<' || byte == '>';
    looked['\t'] = looked['\n'] = false;
    return looked;
}

constexpr std::array<bool, 256> kLooked = LookedAtBytes();

// Whether one of the eight bytes of word may need a change; now and then yes for none, never no
// for one.
bool MayNeedChange(uint64_t word)
{
    const uint64_t ones = 0x0101010101010101, highBits = 0x8080808080808080;
    const auto hasZeroByte = [&](uint64_t value) { return (value - ones) & ~value & highBits; };
    const uint64_t belowSpaceOrAbove7F = ((word - ones * 0x20) & ~word & highBits) | (word & highBits);
    return (belowSpaceOrAbove7F | hasZeroByte(word ^ (ones * '&')) | hasZeroByte(word ^ (ones * '<')) |
            hasZeroByte(word ^ (ones * '>'))) != 0;
}

// The bytes before the first of size that may need a change: eight at a time while none does.
size_t CleanLength(const unsigned char* bytes, size_t size)
{
    size_t i = 0;
    for (uint64_t word; i + 8 <= size; i += 8) {
        std::memcpy(&word, bytes + i, 8);
        if (MayNeedChange(word))
            break;
    }
    while (i < size && !kLooked[bytes[i]])
        ++i;
    return i;
}

bool IsContinuation(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

// Whether the UTF-8 sequence that begins with bytes is well formed; length gets its bytes, or
// for one that is not those of its longest well-formed beginning (at least one), which count as
// one character that is not UTF-8. The NUL that ends the text is no continuation byte, so
// nothing is read past it.
bool ReadUtf8Sequence(const unsigned char* bytes, size_t& length)
{
    const unsigned char lead = bytes[0];
    size_t expected = 0;
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        expected = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        expected = 3;
        if (lead == 0xE0)
            secondLow = 0xA0;  // shorter forms
        if (lead == 0xED)
            secondHigh = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        expected = 4;
        if (lead == 0xF0)
            secondLow = 0x90;  // shorter forms
        if (lead == 0xF4)
            secondHigh = 0x8F;  // above U+10FFFF
    }
    length = 1;
    if (expected == 0 || bytes[1] < secondLow || bytes[1] > secondHigh)
        return false;
    for (length = 2; length < expected; ++length) {
        if (!IsContinuation(bytes[length]))
            return false;
    }
    return true;
}

// What replaces the character of length bytes at bytes, or nullptr when it is written as it is.
const char* Replacement(const unsigned char* bytes, size_t& length)
{
    const unsigned char byte = bytes[0];
    length = 1;
    if (byte >= 0x80) {
        if (!ReadUtf8Sequence(bytes, length))
            return kReplacement;
        const bool nonCharacter = length == 3 && byte == 0xEF && bytes[1] == 0xBF && bytes[2] >= 0xBE;
        return nonCharacter ? kReplacement : nullptr;
    }
    switch (byte) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '\r':
        return "&#13;";
    case '\t':
    case '\n':
        return nullptr;
    default:
        return byte < 0x20 ? kReplacement : nullptr;
    }
}

}  // namespace

std::string_view XmlText(const std::string& text, std::string& escaped)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    bool changed = false;
    size_t i = 0;
    size_t length = 0;
    for (;; i += length) {
        const size_t clean = CleanLength(bytes + i, size - i);
        if (changed)
            escaped.append(text, i, clean);
        i += clean;
        if (i == size || bytes[i] == '\0')
            break;
        const char* replacement = Replacement(bytes + i, length);
        if (replacement != nullptr && !changed) {
            escaped.assign(text, 0, i);
            changed = true;
        }
        if (replacement != nullptr)
            escaped += replacement;
        else if (changed)
            escaped.append(text, i, length);
    }
    return changed ? std::string_view(escaped) : std::string_view(text.data(), i);
}
