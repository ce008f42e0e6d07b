// Reads what a picture is and how large from its header through QImageReader: decoding an
// 8000x6000 photo would take 192 MB for nothing, since JPEG, PNG and GIF go into the book as they
// are. Only the formats that must become PNG are decoded, within kMostDecodedPixels.
#include "pictures/picture_reader.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <optional>
#include <string_view>
#include <utility>

#include "errors.h"
#include "input_file.h"
#include "pictures/svg_picture.h"

namespace foliomake {
namespace {

// Bytes per pixel of the widest format Qt decodes into (16-bit RGBA).
constexpr long long kWidestPixel = 8;

PictureFile AsPng(QImageReader& reader, const QSize& size, const std::string& name)
{
    if (size.isValid() && static_cast<long long>(size.width()) * size.height() > kMostDecodedPixels)
        throw ConversionError(name + " has too many pixels to convert (" + std::to_string(size.width()) + "x" +
                              std::to_string(size.height()) + ", at most " +
                              std::to_string(kMostDecodedPixels / 1000000) + " million)");
    // The same bound for a format whose header tells no size.
    QImageReader::setAllocationLimit(static_cast<int>(kMostDecodedPixels * kWidestPixel / kMegabyte));
    const QImage image = reader.read();
    if (image.isNull())
        throw ConversionError(name + " is no picture this converter reads");
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    if (!image.save(&pngBuffer, "PNG"))
        throw ConversionError("cannot convert the picture " + name + " to PNG");
    return PictureFile{png.toStdString(), "image/png", "png"};
}

// Windows metafiles by their headers: an EMF starts with its header record, marked " EMF" at byte
// 40; a WMF with a placeable header's key, or with its own header of 9 words, version 1 or 3.
bool IsMetafile(std::string_view bytes)
{
    using namespace std::string_view_literals;
    const auto at = [bytes](size_t offset, std::string_view expected) {
        return offset <= bytes.size() && bytes.substr(offset).substr(0, expected.size()) == expected;
    };
    const bool emf = at(0, "\x01\0\0\0"sv) && at(40, " EMF"sv);
    const bool placeableWmf = at(0, "\xD7\xCD\xC6\x9A"sv);
    const bool wmf = (at(0, "\x01\0\x09\0"sv) || at(0, "\x02\0\x09\0"sv)) && (at(4, "\0\x01"sv) || at(4, "\0\x03"sv));
    return emf || placeableWmf || wmf;
}

}  // namespace

PictureFile PictureOf(std::string bytes, const std::string& name)
{
    if (std::optional<std::string> drawing = SvgPicture(bytes, name))
        return PictureFile{std::move(*drawing), "image/svg+xml", "svg"};
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    const bool stored = format == "jpeg" || format == "png" || format == "gif";
    if (format.isEmpty() || (stored && size.isEmpty()))
        throw ConversionError(name + " is no picture this converter reads");
    if (format == "jpeg")
        return PictureFile{std::move(bytes), "image/jpeg", "jpg"};
    if (format == "png")
        return PictureFile{std::move(bytes), "image/png", "png"};
    if (format == "gif")
        return PictureFile{std::move(bytes), "image/gif", "gif"};
    return AsPng(reader, size, name);
}

PictureFile ReadPictureFile(const std::string& path)
{
    return PictureOf(ReadInputFile(path, kLargestPicture), path);
}

std::string AddDocumentPicture(std::string bytes, const std::string& name, PageContent& content)
{
    if (IsMetafile(bytes)) {
        content.LeaveOutMetafile();
        return "";
    }
    try {
        const PictureFile picture = PictureOf(std::move(bytes), name);
        return content.AddPicture(picture.bytes, picture.mediaType, picture.extension);
    } catch (const ConversionError&) {
        return "";
    }
}

std::string AddPictureFile(const std::string& path, PageContent& content)
{
    std::string bytes;
    try {
        bytes = ReadInputFile(path, kLargestPicture);
    } catch (const ConversionError&) {
        return "";
    }
    return AddDocumentPicture(std::move(bytes), path, content);
}

void ReadPicture(const std::string& path, PageContent& content)
{
    const PictureFile picture = ReadPictureFile(path);
    pugi::xml_node block = content.body().append_child("div");
    block.append_attribute("class") = "picture";
    pugi::xml_node image = block.append_child("img");
    image.append_attribute("src") = content.AddPicture(picture.bytes, picture.mediaType, picture.extension).c_str();
    image.append_attribute("alt") = "";
}

}  // namespace foliomake
