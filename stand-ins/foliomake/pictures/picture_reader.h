// Pictures ready to go into a book: JPEG, PNG and GIF as they are, known by their headers alone;
// other formats Qt reads decoded to PNG within a bound on pixels; SVG drawings cleaned.
#pragma once

#include <string>

#include "page_content.h"

namespace foliomake {

// Pictures decoded to be stored as PNG (BMP, TIFF, ...) have at most this many pixels: a 600-dpi
// A4 scan has 35 million. JPEG, PNG and GIF are stored undecoded, whatever their size.
constexpr long long kMostDecodedPixels = 50000000;

struct PictureFile {
    std::string bytes;
    std::string mediaType;
    std::string extension;
};

// The picture the bytes hold, by their content, not by any name: JPEG, PNG and GIF as they are,
// SVG cleaned (svg_picture.h), other formats Qt reads (BMP, TIFF, ...) converted to PNG, which
// every reading system shows. Throws ConversionError naming name when they hold no picture that
// can be taken.
PictureFile PictureOf(std::string bytes, const std::string& name);

// The picture in a file: only a regular file of at most kLargestPicture bytes is read; throws
// ConversionError saying why it cannot be taken.
PictureFile ReadPictureFile(const std::string& path);

// A picture a document holds (a Word part, an RTF \pict) kept in content for its page: the path
// the page refers to it by, "" when it cannot be taken or is beyond the bound of the document's
// pictures together, and its description stands in its place. EMF and WMF pictures, which this
// converter cannot draw, are named on standard error once a document.
std::string AddDocumentPicture(std::string bytes, const std::string& name, PageContent& content);
// The same for a picture file a document names (an HTML page's img), read as ReadPictureFile
// reads it; "" also when it cannot be read.
std::string AddPictureFile(const std::string& path, PageContent& content);

// A picture document: one page showing the picture; throws ConversionError.
void ReadPicture(const std::string& path, PageContent& content);

}  // namespace foliomake
