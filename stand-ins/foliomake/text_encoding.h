// Texts of documents decoded in their own encoding: a byte-order mark first, then the encoding
// the document declares, then what uchardet detects; iconv does the decoding.
#pragma once

#include <string>
#include <string_view>

namespace foliomake {

// The iconv name for an encoding label ("latin1", "Shift_JIS", "windows-1251"), "" for a label
// iconv cannot decode. As browsers do, a label is read as the encoding that extends it:
// ISO-8859-1 and ASCII as windows-1252, GB2312 and GBK as GB18030, Shift_JIS as CP932.
std::string EncodingName(std::string_view label);

// The encoding a byte-order mark at the start names ("UTF-16LE"), or "".
std::string BomEncoding(std::string_view bytes);

// UTF-8 for bytes that are valid UTF-8 (ASCII among them), else the encoding uchardet finds, as an
// iconv name; "" when it cannot tell.
std::string DetectedEncoding(std::string_view bytes);

// The bytes decoded from that iconv encoding as UTF-8, without a leading byte-order mark; a
// sequence that is not of the encoding becomes U+FFFD. Throws ConversionError when iconv does
// not know the encoding.
std::string ToUtf8(std::string_view bytes, const std::string& encoding);

// A document's text as UTF-8: in the encoding of its byte-order mark, else in the one it declares
// (a label, may be empty), else in the detected one, else in the fallback encoding.
std::string DecodeDocument(std::string_view bytes, std::string_view declared, const std::string& fallback);

}  // namespace foliomake
