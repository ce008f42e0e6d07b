// Reads pictures with QImageReader and keeps them in a format ePub readers must show.
#include "picture_reader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "errors.h"

namespace foliomake {

std::optional<PictureFile> LoadPicture(const std::string& path)
{
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (format == "jpeg" || format == "jpg")
        return PictureFile{bytes.toStdString(), "image/jpeg", "jpg"};
    if (format == "png")
        return PictureFile{bytes.toStdString(), "image/png", "png"};
    if (format == "gif")
        return PictureFile{bytes.toStdString(), "image/gif", "gif"};
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    if (!image.save(&pngBuffer, "PNG"))
        return std::nullopt;
    return PictureFile{png.toStdString(), "image/png", "png"};
}

void ReadPicture(const std::string& path, PageContent& content)
{
    const std::optional<PictureFile> picture = LoadPicture(path);
    if (!picture)
        throw ConversionError("cannot read the picture " + path);
    pugi::xml_node block = content.body().append_child("div");
    block.append_attribute("class") = "picture";
    pugi::xml_node image = block.append_child("img");
    image.append_attribute("src") = content.AddPicture(picture->bytes, picture->mediaType, picture->extension).c_str();
    image.append_attribute("alt") = "";
}

}  // namespace foliomake
