// Puts the chosen cover picture into the book.
#include "cover.h"

#include "errors.h"
#include "picture_reader.h"

namespace foliomake {

void AddCover(const std::string& path, Book& book)
{
    if (path.empty())
        return;
    const std::optional<PictureFile> picture = LoadPicture(path);
    if (!picture)
        throw ConversionError("cannot read the cover picture " + path);
    book.files.push_back(
        {"images/cover." + picture->extension, picture->mediaType, picture->bytes, false, "cover-image"});
}

}  // namespace foliomake
