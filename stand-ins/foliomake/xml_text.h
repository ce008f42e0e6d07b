// Text on its way into the book's XML: decoded and stripped of what XML cannot hold.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

namespace foliomake {

// Bytes read as UTF-8 when they are valid UTF-8, else as Latin-1; a leading byte-order mark dropped.
QString DecodeText(const QByteArray& bytes);

// UTF-8 without the characters XML 1.0 forbids (control characters, lone surrogates, U+FFFE/U+FFFF).
std::string XmlText(const QString& text);
// The same for bytes taken as DecodeText reads them.
std::string XmlText(const std::string& bytes);
// The same for text already valid UTF-8, without a round trip through UTF-16.
std::string Utf8XmlText(std::string_view utf8);

}  // namespace foliomake
