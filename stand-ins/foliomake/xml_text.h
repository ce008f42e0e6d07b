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

// The bytes with each ill-formed UTF-8 sequence (its longest ill-formed part: a stray or cut-off
// byte, an overlong form, a surrogate, a code point beyond U+10FFFF) replaced by U+FFFD. Every
// document of a book passes it on its way out, so that no reader can put other bytes into a book.
std::string ValidUtf8(std::string_view bytes);

}  // namespace foliomake
