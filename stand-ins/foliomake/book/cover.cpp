// Puts the chosen cover picture into the book.
#include "book/cover.h"

#include <cstdio>

#include "errors.h"
#include "pictures/picture_reader.h"

namespace foliomake {

// Reads the picture before touching book.files, so a ConversionError leaves the list unchanged and
// the function returns normally; the "cover-image" entry is appended only after a successful read.
void AddCover(const std::string& path, Book& book)
{
    if (path.empty())
        return;
    try {
        PictureFile picture = ReadPictureFile(path);
        book.files.push_back(
            {"images/cover." + picture.extension, picture.mediaType, std::move(picture.bytes), false, "cover-image"});
    } catch (const ConversionError& error) {
        std::fprintf(stderr, "foliomake: the book has no cover: %s\n", error.what());
    }
}

}  // namespace foliomake
