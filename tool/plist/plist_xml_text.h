// The text of string and key elements as the writer puts it into the file.
#pragma once

#include <string>
#include <string_view>

// The text of a string or key up to its first NUL, escaped for a document saved without the XML
// library's escaping: "&", "<" and ">" as entity references, carriage return as "&#13;" (raw it
// would come back as a line feed), and each character XML 1.0 cannot carry (the other control
// characters, U+FFFE, U+FFFF, bytes that are not UTF-8) as U+FFFD. Gives text itself when nothing
// in it changes (up to that NUL), else escaped, filled.
std::string_view XmlText(const std::string& text, std::string& escaped);
