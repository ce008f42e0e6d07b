// Reads pictures with QImageReader and keeps them in a format ePub readers must show.
#include "picture_reader.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "errors.h"
#include "input_file.h"

namespace foliomake {

// Turns a picture file into bytes, media type and extension for a book, and builds a page around
// one. ReadPicture and LoadPicture both go through this function: the first lets its
// ConversionError out, the second turns it into an empty result.
PictureFile ReadPictureFile(const std::string& path)
{
    const QByteArray bytes = QByteArray::fromStdString(ReadInputFile(path, kLargestPicture));
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    // Decoded even when the file's own bytes are kept below, so that a known header followed by
    // undecodable data is refused.
    const QImage image = reader.read();
    if (image.isNull())
        throw ConversionError(path + " is no picture this converter reads");
    if (format == "jpeg" || format == "jpg")
        return PictureFile{bytes.toStdString(), "image/jpeg", "jpg"};
    if (format == "png")
        return PictureFile{bytes.toStdString(), "image/png", "png"};
    // Only the first frame was decoded above; returning the original bytes keeps an animation
    // whole.
    if (format == "gif")
        return PictureFile{bytes.toStdString(), "image/gif", "gif"};
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    if (!image.save(&pngBuffer, "PNG"))
        throw ConversionError("cannot convert the picture " + path + " to PNG");
    return PictureFile{png.toStdString(), "image/png", "png"};
}

std::optional<PictureFile> LoadPicture(const std::string& path)
{
    try {
        return ReadPictureFile(path);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

void ReadPicture(const std::string& path, PageContent& content)
{
    // Read before the body is touched: a throw here leaves no empty div behind.
    const PictureFile picture = ReadPictureFile(path);
    pugi::xml_node block = content.body().append_child("div");
    block.append_attribute("class") = "picture";
    pugi::xml_node image = block.append_child("img");
    image.append_attribute("src") = content.AddPicture(picture.bytes, picture.mediaType, picture.extension).c_str();
    image.append_attribute("alt") = "";
}

}  // namespace foliomake
