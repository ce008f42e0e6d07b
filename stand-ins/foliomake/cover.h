// The cover picture given with -cover.
#pragma once

#include <string>

#include "book.h"

namespace foliomake {

// Adds the picture as the book's cover; nothing for an empty path; throws ConversionError when
// it is no readable picture.
void AddCover(const std::string& path, Book& book);

}  // namespace foliomake
