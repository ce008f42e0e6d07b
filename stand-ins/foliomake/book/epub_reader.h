// Reads an ePub book back: its information, its files and its reading order.
#pragma once

#include <string>
#include <vector>

#include "book/book.h"

namespace foliomake {

struct ReadBook {
    BookInfo info;
    std::vector<BookFile> files;  // every manifest item but the navigation document and package
    std::string firstPage;        // the path of the first spine item
    bool rightToLeftLost = false;  // its style sheets set text right to left, which ePub 3 cannot say
};

// The book at path; throws ConversionError when it is no readable ePub.
ReadBook ReadEpub(const std::string& path);

}  // namespace foliomake
