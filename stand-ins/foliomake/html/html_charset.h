// The character encoding an HTML document declares for itself.
#pragma once

#include <string>
#include <string_view>

namespace foliomake {

// The label of a <meta charset> or <meta http-equiv="Content-Type" content="...; charset=...">
// near the start, or of an XML declaration's encoding; "" when there is none. A declared UTF-16,
// under any of its labels ("unicode", "ucs-2"), or UTF-32 is taken as UTF-8: a declaration
// readable as ASCII cannot be in either.
std::string DeclaredCharset(std::string_view bytes);

}  // namespace foliomake
