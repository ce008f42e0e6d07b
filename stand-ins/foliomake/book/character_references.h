// Character references as XHTML 1 pages hold them, decoded: numeric ones, XML's five and the
// named ones of XHTML 1's entity sets, which a page without its DTD can no longer use.
#pragma once

#include <string>
#include <string_view>

namespace foliomake {

// The UTF-8 text with every reference replaced by its character. A numeric reference to a
// character XML may not hold becomes U+FFFD; an unknown name stays as it is written.
std::string DecodeCharacterReferences(std::string_view text);

}  // namespace foliomake
