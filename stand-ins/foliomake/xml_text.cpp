// Decodes text and keeps only the characters an XML document may hold.
#include "xml_text.h"

#include <QList>
#include <QStringDecoder>
#include <string>

namespace foliomake {
namespace {

bool AllowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the well-formed UTF-8 sequence that bytes start with; 0 when it is ill-formed,
// with illFormed then the length of its ill-formed part, which one U+FFFD stands for.
size_t SequenceLength(std::string_view bytes, size_t& illFormed)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80)
        return 1;
    size_t following = 0;
    unsigned char lowest = 0x80, highest = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        following = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        following = 2;
        lowest = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        highest = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        following = 3;
        lowest = lead == 0xF0 ? 0x90 : 0x80;
        highest = lead == 0xF4 ? 0x8F : 0xBF;  // nothing beyond U+10FFFF
    } else {
        illFormed = 1;
        return 0;
    }
    for (size_t i = 1; i <= following; ++i) {
        const auto byte = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
        if (byte < lowest || byte > highest) {
            illFormed = i;
            return 0;
        }
        lowest = 0x80;
        highest = 0xBF;
    }
    return following + 1;
}

}  // namespace

QString DecodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

std::string XmlText(const QString& text)
{
    std::u32string kept;
    for (char32_t c : text.toUcs4())
        if (AllowedInXml(c))
            kept += c;
    return QString::fromUcs4(kept.data(), static_cast<qsizetype>(kept.size())).toStdString();
}

std::string Utf8XmlText(std::string_view utf8)
{
    std::string kept;
    kept.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x20 && byte != 0x9 && byte != 0xA && byte != 0xD)
            continue;
        // U+FFFE and U+FFFF, the only others XML forbids that valid UTF-8 can hold.
        if (byte == 0xEF && i + 2 < utf8.size() && utf8[i + 1] == '\xBF' && (utf8[i + 2] == '\xBE' || utf8[i + 2] == '\xBF')) {
            i += 2;
            continue;
        }
        kept += utf8[i];
    }
    return kept;
}

std::string XmlText(const std::string& bytes)
{
    return XmlText(DecodeText(QByteArray::fromStdString(bytes)));
}

std::string ValidUtf8(std::string_view bytes)
{
    std::string valid;
    valid.reserve(bytes.size());
    while (!bytes.empty()) {
        size_t ascii = 0;
        while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80)
            ++ascii;
        valid.append(bytes.data(), ascii);
        bytes.remove_prefix(ascii);
        if (bytes.empty())
            break;
        size_t illFormed = 0;
        const size_t length = SequenceLength(bytes, illFormed);
        if (length > 0)
            valid.append(bytes.data(), length);
        else
            valid += "\xEF\xBF\xBD";
        bytes.remove_prefix(length > 0 ? length : illFormed);
    }
    return valid;
}

}  // namespace foliomake
