// The cover picture given with -cover.
#pragma once

#include <string>

#include "book/book.h"

namespace foliomake {

// Adds the picture as the book's cover; nothing for an empty path. A picture that cannot be read
// leaves the book without a cover, with one warning line on standard error.
void AddCover(const std::string& path, Book& book);

}  // namespace foliomake
