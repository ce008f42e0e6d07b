// Looks for the declaration where browsers do: in the first 1024 bytes.
#include "html/html_charset.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace foliomake {
namespace {

// Finds the encoding label that a document's opening bytes declare, in lower case. An XML
// declaration is tried before a meta element, and a UTF-16 or UTF-32 label is answered as "utf-8".
constexpr size_t kDeclarationSpan = 1024;

// The WHATWG Encoding Standard's labels of UTF-16LE and UTF-16BE.
bool Utf16Label(const QString& label)
{
    static const QStringList kLabels = {"csunicode", "iso-10646-ucs-2", "ucs-2",       "unicode", "unicodefeff",
                                        "utf-16",    "utf-16le",        "unicodefffe", "utf-16be"};
    return kLabels.contains(label);
}

}  // namespace

std::string DeclaredCharset(std::string_view bytes)
{
    static const QRegularExpression kXmlDeclaration(R"(^<\?xml[^>]*\sencoding\s*=\s*["']([A-Za-z0-9_.:-]+)["'])");
    static const QRegularExpression kMeta(R"(<meta\s[^>]*charset\s*=\s*["']?\s*([A-Za-z0-9_.:-]+))",
                                          QRegularExpression::CaseInsensitiveOption);
    // Latin-1 gives each byte one character, so bytes of an unknown encoding cannot fail to decode
    // and the ASCII patterns still match.
    const QString start = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(std::min(bytes.size(), kDeclarationSpan)));
    QRegularExpressionMatch declared = kXmlDeclaration.match(start);
    if (!declared.hasMatch())
        declared = kMeta.match(start);
    if (!declared.hasMatch())
        return "";
    const QString label = declared.captured(1).toLower();
    // The label is already lower case, which the list needs: "UTF-16LE" becomes "utf-16le" and
    // then "utf-8".
    return Utf16Label(label) || label.startsWith("utf-32") ? "utf-8" : label.toStdString();
}

}  // namespace foliomake
