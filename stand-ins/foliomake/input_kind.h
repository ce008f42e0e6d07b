// What kind of document an input is, by its file name's extension.
#pragma once

#include <string>

namespace foliomake {

enum class InputKind { Text, Html, Picture, Pdf, Docx, Rtf, NeedsOffice, Unknown };

// The kind for a path; the letter case of the extension does not matter.
InputKind KindOf(const std::string& path);

}  // namespace foliomake
