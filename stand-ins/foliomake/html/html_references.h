// Numeric character references whose number lies beyond Unicode, which the HTML parser misreads: it
// counts their digits into a machine word, so that "&#2147483648;" ends the text around it and
// "&#4294967361;" comes out as "A".
#pragma once

#include <string>

namespace foliomake {

// The text with every numeric character reference beyond U+10FFFF, however many digits it has,
// turned into one to U+FFFD, which is what browsers read it as.
std::string WithReferencesInUnicode(std::string text);

}  // namespace foliomake
