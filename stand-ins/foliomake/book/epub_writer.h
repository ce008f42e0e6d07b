// Writes a Book as an ePub 3 archive.
#pragma once

#include <functional>
#include <string>

#include "book/book.h"

namespace foliomake {

// The archive's bytes: "mimetype" first and stored, META-INF/container.xml, the package
// document, the navigation document, the style sheet, a cover page and the book's files.
// As the files are compressed into the archive, pagesWritten is told the sum of the pages of the
// files written so far, in proportion to the bytes written of the one under way.
// Throws ConversionError.
std::string EpubBytes(const Book& book, const std::function<void(int pages)>& pagesWritten = {});

}  // namespace foliomake
