#include "test_documents.h"

#include <zip.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

void MakePng(const std::string& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    if (!image.save(QString::fromStdString(path), "PNG"))
        throw std::runtime_error("cannot write " + path);
}

void MakePicture(const std::string& path, const char* format)
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    if (!image.save(QString::fromStdString(path), format))
        throw std::runtime_error("cannot write " + path);
}

void MakePdf(const std::string& path, const std::string& text)
{
    QPdfWriter writer(QString::fromStdString(path));
    QPainter painter(&writer);
    painter.setFont(QFont("Liberation Sans", 12));
    painter.drawText(QRect(0, 0, writer.width(), writer.height() / 4), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(text));
    if (!painter.end())
        throw std::runtime_error("cannot write " + path);
}

void MakeDocx(const std::string& path, const std::vector<std::string>& paragraphs)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                      "<w:body>";
    for (const std::string& paragraph : paragraphs)
        xml += "<w:p><w:r><w:t xml:space=\"preserve\">" + paragraph + "</w:t></w:r></w:p>";
    xml += "</w:body></w:document>";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot write " + path);
    zip_source_t* source = zip_source_buffer(archive, xml.data(), xml.size(), 0);
    if (!source || zip_file_add(archive, "word/document.xml", source, 0) < 0) {
        zip_source_free(source);
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path);
    }
}
