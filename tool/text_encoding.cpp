#include "text_encoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

const char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Length of the UTF-8 sequence a lead byte starts, 0 for a byte that cannot lead one.
size_t Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

}  // namespace

char32_t DecodeUtf8(std::string_view text, size_t& pos)
{
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    const size_t length = Utf8SequenceLength(lead);
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return REPLACEMENT_CHARACTER;
    }
    if (length == 1) {
        ++pos;
        return lead;
    }
    char32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return REPLACEMENT_CHARACTER;
        }
        code = (code << 6) | (next & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++pos;
        return REPLACEMENT_CHARACTER;
    }
    pos += length;
    return code;
}

namespace {

void EncodeUtf8(char32_t code, std::string& out)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::u16string Utf8ToUtf16(const std::string& utf8)
{
    std::u16string wide;
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t code = DecodeUtf8(utf8, pos);
        if (code >= 0x10000) {
            wide += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            wide += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<char16_t>(code);
        }
    }
    return wide;
}

// The same as the way through UTF-16 and back, without it: a UTF-8 sequence never decodes to a
// surrogate, and every character of UTF-16 comes back whole.
std::string Utf8ToCleanUtf8(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80)
            clean += text[pos++];
        else
            EncodeUtf8(DecodeUtf8(text, pos), clean);
    }
    return clean;
}

// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& wide)
{
    std::string utf8;
    for (size_t i = 0; i < wide.size(); ++i) {
        char32_t code = wide[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = REPLACEMENT_CHARACTER;
        }
        EncodeUtf8(code, utf8);
    }
    return utf8;
}

bool environmentLocaleWanted = false;

// The locale's character set takes the place of the ANSI code page.
const char* LocaleCharset()
{
    if (environmentLocaleWanted) {
        environmentLocaleWanted = false;
        setlocale(LC_CTYPE, "");
    }
    return nl_langinfo(CODESET);
}

// Plain ASCII is what a run started without a locale (a service, env -i, LANG=C) sees; the
// names it is given are still UTF-8, as the system names its files.
bool NamesAreUtf8()
{
    const char* charset = LocaleCharset();
    return strcmp(charset, "UTF-8") == 0 || strcmp(charset, "utf8") == 0 || strcmp(charset, "ANSI_X3.4-1968") == 0;
}

// Converts with iconv; a character the target lacks, or an input byte that is not
// valid, becomes `replacement` and the input moves on by `skip(input)` bytes.
template <typename Skip>
bool Convert(const char* from, const char* to, const std::string& input, const std::string& replacement, Skip skip,
             std::string& output)
{
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    output.clear();
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[1024];
    bool ok = true;
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        output.append(buffer, static_cast<size_t>(out - buffer));
        if (result != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        if (errno != EILSEQ && errno != EINVAL) {
            ok = false;
            break;
        }
        output += replacement;
        const size_t step = std::min(inLeft, skip(in, inLeft));
        in += step;
        inLeft -= step;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(converter);
    return ok;
}

// From the locale's character set to UTF-8; a byte the character set does not know becomes U+FFFD.
bool LocaleToUtf8(const std::string& local, std::string& utf8)
{
    if (NamesAreUtf8()) {
        utf8 = Utf8ToCleanUtf8(local);
        return true;
    }
    std::string replacement;
    EncodeUtf8(REPLACEMENT_CHARACTER, replacement);
    return Convert(
        LocaleCharset(), "UTF-8", local, replacement, [](const char*, size_t) { return size_t{1}; }, utf8);
}

// From UTF-8 to the locale's character set; a character it lacks becomes "?",
// the system's default character.
bool Utf8ToLocale(const std::string& utf8, std::string& local)
{
    if (NamesAreUtf8()) {
        local = utf8;
        return true;
    }
    const auto characterLength = [](const char* in, size_t) {
        const size_t length = Utf8SequenceLength(static_cast<unsigned char>(*in));
        return length == 0 ? size_t{1} : length;
    };
    return Convert("UTF-8", LocaleCharset(), utf8, "?", characterLength, local);
}

}  // namespace

void UseEnvironmentLocaleWhenNeeded()
{
    environmentLocaleWanted = true;
}

std::optional<std::u16string> Utf8ToWide(const char* utf8)
{
    return Utf8ToUtf16(utf8);
}

void PrintUtf8(const char* utf8)
{
    const std::string text = Utf8ToCleanUtf8(utf8);
    fwrite(text.data(), 1, text.size(), stdout);
}

bool WideToUtf8(const std::u16string& wide, std::string& utf8)
{
    utf8 = Utf16ToUtf8(wide);
    return true;
}

bool AnsiToWide(const char* ansi, std::u16string& wide)
{
    std::string utf8;
    if (!LocaleToUtf8(ansi, utf8))
        return false;
    wide = Utf8ToUtf16(utf8);
    return true;
}

bool AnsiToUtf8(const char* ansi, std::string& utf8)
{
    std::u16string wide;
    return AnsiToWide(ansi, wide) && WideToUtf8(wide, utf8);
}

std::string WideToAnsi(const std::u16string& wide)
{
    std::string local;
    if (!Utf8ToLocale(Utf16ToUtf8(wide), local))
        return "";
    // The text ends at its first zero, as a zero-terminated one would.
    return local.substr(0, local.find('\0'));
}

void ReplaceAll(std::string& text, const std::string& find, const std::string& replacement)
{
    // An empty text to find would match everywhere and never end.
    if (find.empty())
        return;
    for (size_t pos = text.find(find); pos != std::string::npos; pos = text.find(find, pos)) {
        text.replace(pos, find.size(), replacement);
        pos += replacement.size();
    }
}
