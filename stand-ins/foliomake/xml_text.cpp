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

}  // namespace foliomake
