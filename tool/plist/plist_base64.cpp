/*
 * Converts between raw bytes and base64 text. The encoder packs three bytes into a 24-bit number
 * and cuts it into four 6-bit indexes into the alphabet. The decoder reverses this with a table
 * built from that same alphabet, so the two directions cannot disagree.
 */
#include "plist/plist_base64.h"

#include <cstring>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const int kGroupsPerLine = 18;  // 72 characters

// Negative, so neither mark can be mistaken for a 6-bit value of 0 to 63.
enum : signed char { kSkip = -1, kPad = -2 };

struct DecodeTable {
    signed char value[256];
    DecodeTable()
    {
        for (signed char& v : value)
            v = kSkip;
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
        value[static_cast<unsigned char>('=')] = kPad;
    }
};

}  // namespace

void Base64Encode(std::string& text, const PlistData& data)
{
    text.clear();
    const size_t size = data.size();
    const size_t groups = size / 3;
    // Room for a padded last group and two bytes per line break: 55 bytes make 18 full groups, so
    // 19 * 4 + 2 = 78.
    text.reserve((groups + 1) * 4 + groups / kGroupsPerLine * 2);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    int groupsOnLine = 0;
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const unsigned bits = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        text += kAlphabet[bits >> 18];
        text += kAlphabet[bits >> 12 & 63];
        text += kAlphabet[bits >> 6 & 63];
        text += kAlphabet[bits & 63];
        // A full last line gets its break too: 54 bytes end in "\r\n".
        if (++groupsOnLine == kGroupsPerLine) {
            text += "\r\n";
            groupsOnLine = 0;
        }
    }
    // Zero, one or two bytes remain. The single byte 0x4D gives indexes 19 and 16, so "TQ==".
    if (size - i == 1) {
        const unsigned bits = bytes[i] << 16;
        text += kAlphabet[bits >> 18];
        text += kAlphabet[bits >> 12 & 63];
        text += "==";
    } else if (size - i == 2) {
        const unsigned bits = bytes[i] << 16 | bytes[i + 1] << 8;
        text += kAlphabet[bits >> 18];
        text += kAlphabet[bits >> 12 & 63];
        text += kAlphabet[bits >> 6 & 63];
        text += '=';
    }
}

PlistData Base64Decode(const char* text)
{
    static const DecodeTable table;
    PlistData data;
    data.reserve(std::strlen(text) / 4 * 3);
    unsigned bits = 0;
    int collected = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // The cast keeps bytes above 0x7F from becoming a negative index where char is signed.
        const signed char value = table.value[static_cast<unsigned char>(*p)];
        if (value == kSkip)
            continue;
        if (value == kPad) {
            // Padding ends the text: a group of three values gives two bytes, of two values one.
            if (collected == 3) {
                // Three values hold 18 bits, of which the low two are filler; the shifts by 10 and
                // 2 drop them.
                data.push_back(static_cast<char>(bits >> 10));
                data.push_back(static_cast<char>(bits >> 2));
            } else if (collected == 2) {
                data.push_back(static_cast<char>(bits >> 4));
            }
            return data;
        }
        bits = bits << 6 | static_cast<unsigned>(value);
        if (++collected == 4) {
            data.push_back(static_cast<char>(bits >> 16));
            data.push_back(static_cast<char>(bits >> 8));
            data.push_back(static_cast<char>(bits));
            bits = 0;
            collected = 0;
        }
    }
    return data;
}
