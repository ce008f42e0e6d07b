// Writes a Book as an ePub 3 archive.
#pragma once

#include <string>

#include "book.h"

namespace foliomake {

// The archive's bytes: "mimetype" first and stored, META-INF/container.xml, the package
// document, the navigation document, the style sheet, a cover page and the book's files.
// Throws ConversionError.
std::string EpubBytes(const Book& book);

}  // namespace foliomake
