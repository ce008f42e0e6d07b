// Pictures read through Qt's image readers, ready to go into a book.
#pragma once

#include <optional>
#include <string>

#include "page_content.h"

namespace foliomake {

struct PictureFile {
    std::string bytes;
    std::string mediaType;
    std::string extension;
};

// The picture in a file: JPEG, PNG and GIF as they are, other formats Qt reads (BMP, TIFF, ...)
// converted to PNG, which every reading system shows. Only a regular file of at most
// kLargestPicture bytes is read; throws ConversionError saying why it cannot be taken.
PictureFile ReadPictureFile(const std::string& path);
// The same, nothing when the picture cannot be taken.
std::optional<PictureFile> LoadPicture(const std::string& path);

// A picture document: one page showing the picture; throws ConversionError.
void ReadPicture(const std::string& path, PageContent& content);

}  // namespace foliomake
