// Encoding labels follow the WHATWG Encoding Standard's table, cut down to the encodings iconv
// knows; everything else is uchardet's and iconv's.
#include "text_encoding.h"

#include <iconv.h>
#include <uchardet/uchardet.h>

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>

#include "errors.h"

namespace foliomake {
namespace {

// U+FFFD in UTF-8. The array also holds the terminating null, so sizeof is 4 and the character
// itself takes sizeof - 1 = 3 bytes.
const char kReplacement[] = "\xEF\xBF\xBD";

// tolower is undefined for negative values, which bytes from 0x80 up are where char is signed;
// hence the cast to unsigned char.
std::string Lowercase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Labels whose encoding is a subset of a larger one, or known under another name.
const char* ExtendedName(const std::string& label)
{
    // Labels are compared exactly, so they have to stand here in lower case, as EncodingName
    // passes them. Slots a row leaves unfilled are null, and the loop must pass over them before
    // comparing.
    static const struct {
        const char* labels[16];
        const char* name;
    } kEncodings[] = {
        {{"utf-8", "utf8", "unicode-1-1-utf-8"}, "UTF-8"},
        {{"ascii", "us-ascii", "ansi_x3.4-1968", "iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "l1", "cp819",
          "ibm819", "csisolatin1", "iso-ir-100", "cp1252", "windows-1252", "x-cp1252"},
         "WINDOWS-1252"},
        {{"gb2312", "gbk", "gb18030", "chinese", "csgb2312", "x-gbk", "gb_2312-80", "iso-ir-58", "cp936",
          "windows-936"},
         "GB18030"},
        {{"big5", "big5-hkscs", "cn-big5", "csbig5", "x-x-big5", "cp950"}, "BIG5-HKSCS"},
        {{"shift_jis", "shift-jis", "sjis", "ms_kanji", "csshiftjis", "windows-31j", "x-sjis", "ms932", "cp932"},
         "CP932"},
        {{"euc-kr", "ks_c_5601-1987", "windows-949", "cp949", "csksc56011987", "korean", "uhc"}, "CP949"},
        {{"iso-8859-9", "iso8859-9", "latin5", "l5", "windows-1254", "cp1254"}, "WINDOWS-1254"},
        {{"tis-620", "iso-8859-11", "windows-874", "dos-874", "cp874"}, "CP874"},
    };
    for (const auto& encoding : kEncodings)
        for (const char* known : encoding.labels)
            if (known && label == known)
                return encoding.name;
    return nullptr;
}

// Opens a converter only to see whether iconv accepts the name. iconv_open reports failure as -1
// cast to iconv_t, not as null.
bool IconvKnows(const std::string& name)
{
    const iconv_t converter = iconv_open("UTF-8", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(converter);
    return true;
}

bool StartsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

// A mark counts only when it is that of the given encoding: FE FF before text taken as UTF-16LE
// gives 0 and stays in the text. Names are compared in upper case, and one that leaves the byte
// order open, such as UTF-16, gives 0 too.
size_t BomLength(std::string_view bytes, const std::string& encoding)
{
    if (encoding == "UTF-8")
        return StartsWith(bytes, "\xEF\xBB\xBF") ? 3 : 0;
    if (encoding == "UTF-16LE" || encoding == "UTF-16BE")
        return BomEncoding(bytes) == encoding ? 2 : 0;
    if (encoding == "UTF-32LE" || encoding == "UTF-32BE")
        return BomEncoding(bytes) == encoding ? 4 : 0;
    return 0;
}

// What an invalid sequence is skipped by: a whole code unit, so that the text after a lone
// surrogate is read in step.
size_t CodeUnitSize(const std::string& encoding)
{
    // rfind with position 0 looks for the prefix at the start only, so the names with LE or BE at
    // the end match as well.
    if (encoding.rfind("UTF-16", 0) == 0 || encoding.rfind("UCS-2", 0) == 0)
        return 2;
    if (encoding.rfind("UTF-32", 0) == 0 || encoding.rfind("UCS-4", 0) == 0)
        return 4;
    return 1;
}

bool ValidUtf8(std::string_view bytes)
{
    // Stateless makes a sequence cut off at the end an error, instead of one kept waiting for more
    // bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only when its result is taken.
    const QString decoded = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !utf8.hasError();
}

}  // namespace

// Trims and lowercases the label, looks it up in the table, and only then asks iconv for the name
// itself: " Latin1 " becomes "latin1" and gives WINDOWS-1252.
std::string EncodingName(std::string_view label)
{
    std::string lower = Lowercase(label);
    lower.erase(0, lower.find_first_not_of(" \t\n\f\r"));
    // For a label of blanks alone the line above has erased everything; here npos + 1 wraps to 0,
    // and erasing from 0 in an empty string is harmless.
    lower.erase(lower.find_last_not_of(" \t\n\f\r") + 1);
    if (lower.empty())
        return "";
    if (const char* extended = ExtendedName(lower))
        return extended;
    std::string name = lower;
    // Upper case matters beyond iconv: BomLength and CodeUnitSize know encodings by their
    // upper-case names, so "utf-16le" has to leave here as "UTF-16LE".
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return std::toupper(static_cast<unsigned char>(c)); });
    return IconvKnows(name) ? name : "";
}

std::string BomEncoding(std::string_view bytes)
{
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        return "UTF-8";
    // Has to come before the UTF-16LE test, since FF FE 00 00 also begins with FF FE. The length
    // is given because a plain literal would end at its first zero byte.
    if (StartsWith(bytes, std::string_view("\xFF\xFE\0\0", 4)))
        return "UTF-32LE";
    if (StartsWith(bytes, std::string_view("\0\0\xFE\xFF", 4)))
        return "UTF-32BE";
    if (StartsWith(bytes, "\xFF\xFE"))
        return "UTF-16LE";
    if (StartsWith(bytes, "\xFE\xFF"))
        return "UTF-16BE";
    return "";
}

std::string DetectedEncoding(std::string_view bytes)
{
    // Text of other encodings is valid UTF-8 by chance only when it is short, and then uchardet,
    // which judges by frequencies, is the one more likely wrong.
    if (ValidUtf8(bytes))
        return "UTF-8";
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0)
        return "";
    // Tells uchardet that no more bytes follow, so that it settles on a result; it has to come
    // before the charset is asked for.
    uchardet_data_end(detector.get());
    // Going through EncodingName widens a detected encoding just as a declared one, and turns
    // uchardet's empty answer into "".
    return EncodingName(uchardet_get_charset(detector.get()));
}

std::string ToUtf8(std::string_view bytes, const std::string& encoding)
{
    // Otherwise the mark would be decoded as a U+FEFF at the start of the text.
    bytes.remove_prefix(BomLength(bytes, encoding));
    const iconv_t converter = iconv_open("UTF-8", encoding.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw ConversionError("cannot decode text in " + encoding);
    const size_t unit = CodeUnitSize(encoding);
    // A first guess at the room needed, 166 bytes for 100; the loop doubles it when it runs out.
    // The 16 keeps it above zero, so that doubling has an effect.
    std::string text(bytes.size() + bytes.size() / 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    size_t used = 0;
    while (inLeft > 0) {
        // Taken anew in each round, because a resize may have moved the text.
        char* out = text.data() + used;
        size_t outLeft = text.size() - used;
        // Even when it fails, iconv moves in and inLeft past what it has converted, so the next
        // round goes on from there.
        const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        used = text.size() - outLeft;
        if (result != static_cast<size_t>(-1))
            break;
        // Only the output was full: no input is lost, and the converter keeps its state for the
        // next call.
        if (errno == E2BIG) {
            text.resize(text.size() * 2);
            continue;
        }
        // An invalid or cut-off sequence: one replacement character, then on after its first code unit.
        if (text.size() - used < sizeof kReplacement)
            text.resize(text.size() * 2);
        text.replace(used, sizeof kReplacement - 1, kReplacement);
        used += sizeof kReplacement - 1;
        // Fewer bytes than a unit may be left: a single odd byte at the end of UTF-16LE skips 1,
        // not 2, which would wrap inLeft round.
        const size_t skipped = std::min(unit, inLeft);
        in += skipped;
        inLeft -= skipped;
        // Puts the converter back in its initial state, so that a shift state from before the bad
        // sequence does not affect what follows.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(converter);
    text.resize(used);
    return text;
}

// Each source is asked only when those before it gave "", so a declared label iconv cannot decode
// leads on to detection. The fallback goes to ToUtf8 as it is, without EncodingName: it has to be
// a name iconv knows, and ISO-8859-1 is not widened to windows-1252.
std::string DecodeDocument(std::string_view bytes, std::string_view declared, const std::string& fallback)
{
    std::string encoding = BomEncoding(bytes);
    if (encoding.empty())
        encoding = EncodingName(declared);
    if (encoding.empty())
        encoding = DetectedEncoding(bytes);
    if (encoding.empty())
        encoding = fallback;
    return ToUtf8(bytes, encoding);
}

}  // namespace foliomake
