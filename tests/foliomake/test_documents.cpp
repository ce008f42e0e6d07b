/*
 * Makes sample pictures, a PDF, Word archives, metafiles and ePub books for tests, either written
 * to a path or returned as bytes. Qt encodes the pictures and the PDF, and libzip packs the
 * ordinary archives, while the metafiles and the oversized .docx are put together field by field
 * from little-endian integers. The functions share no state and can be called in any order. Those
 * that write through Qt or libzip throw std::runtime_error on failure, so a test does not carry on
 * with a missing input.
 */
#include "test_documents.h"

#include <zip.h>
#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <map>
#include <stdexcept>
#include <utility>

#include "test_files.h"

void MakePng(const std::string& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    if (!image.save(QString::fromStdString(path), "PNG"))
        throw std::runtime_error("cannot write " + path);
}

// The format argument picks the encoder, whatever extension the path has.
void MakePicture(const std::string& path, const char* format)
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    if (!image.save(QString::fromStdString(path), format))
        throw std::runtime_error("cannot write " + path);
}

std::string PictureBytes(const char* format)
{
    QImage image(16, 10, QImage::Format_RGB32);
    image.fill(QColor(20, 140, 90));
    QByteArray bytes;
    // The buffer keeps a pointer to bytes, so bytes is declared first and outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        throw std::runtime_error(std::string("cannot make a picture in ") + format);
    return bytes.toStdString();
}

// Fonts and text need a QGuiApplication, so one must exist before this is called.
void MakePdf(const std::string& path, const std::string& text)
{
    QPdfWriter writer(QString::fromStdString(path));
    QPainter painter(&writer);
    painter.setFont(QFont("Liberation Sans", 12));
    // The rectangle is the top quarter of the page in the writer's own units. No wrap flag is set,
    // so a long line is not broken; only newlines in the text start new lines.
    painter.drawText(QRect(0, 0, writer.width(), writer.height() / 4), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(text));
    // Ending the painter by hand gives a result to check; it is also false when painting never
    // began, as with a path that cannot be opened.
    if (!painter.end())
        throw std::runtime_error("cannot write " + path);
}

// Each paragraph goes into the XML as it stands, so a caller must escape characters such as & and
// < beforehand.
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
    // The last argument, 0, leaves the buffer with the caller: libzip reads it only in zip_close,
    // so xml must stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, xml.data(), xml.size(), 0);
    if (!source || zip_file_add(archive, "word/document.xml", source, 0) < 0) {
        // The archive owns the source only once zip_file_add succeeds, so on failure it is freed
        // here; freeing a null source does nothing.
        zip_source_free(source);
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path);
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, and zip_discard releases it without writing.
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path);
    }
}

namespace {

// Low byte first, whatever the machine's own byte order: 0x0300 becomes 00 03. Bits above the
// sixteenth are dropped.
void Put16(std::string& bytes, unsigned value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

// Low half first, so 0x04034b50 becomes 50 4b 03 04. Bits above the 32nd are dropped, which keeps
// the field four bytes wide where unsigned long has 64 bits.
void Put32(std::string& bytes, unsigned long value)
{
    Put16(bytes, static_cast<unsigned>(value & 0xFFFF));
    Put16(bytes, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

// Raw deflate of one block of text, ending with a full flush: copies of it one after another
// inflate to as many copies of the text.
std::string FlushedDeflate(const std::string& text, int flush)
{
    z_stream stream = {};
    // Negative window bits give deflate data without zlib header or checksum, the form a ZIP entry
    // holds.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // The output must fit in one deflate call, as there is no loop to enlarge it; the 64 bytes on
    // top of the bound leave room for the flush marker.
    std::string out(deflateBound(&stream, text.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, flush);
    // avail_out now counts the unused bytes, so the difference is what deflate wrote.
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

void PutRectangle(std::string& bytes, unsigned long left, unsigned long top, unsigned long right, unsigned long bottom)
{
    for (const unsigned long value : {left, top, right, bottom})
        Put32(bytes, value);
}

}  // namespace

// Each record starts with its type and its size in bytes, and these sizes are written by hand, so
// a changed field means a changed size. The polygon takes 4 + 4 + 16 + 4 + 24 = 52 bytes, the end
// record five 32-bit values, 20 bytes.
std::string EmfBytes()
{
    std::string polygon;
    Put32(polygon, 3);  // EMR_POLYGON
    Put32(polygon, 52);
    PutRectangle(polygon, 10, 10, 90, 80);
    Put32(polygon, 3);
    for (const unsigned long coordinate : {10, 10, 90, 10, 50, 80})
        Put32(polygon, coordinate);
    std::string end;
    Put32(end, 14);  // EMR_EOF
    Put32(end, 20);
    Put32(end, 0);
    Put32(end, 16);
    Put32(end, 20);

    // The header is built last because it states the length of the whole file: 88 + 52 + 20 = 160
    // bytes, in 3 records.
    std::string header;
    Put32(header, 1);  // EMR_HEADER
    Put32(header, 88);
    PutRectangle(header, 0, 0, 100, 100);
    PutRectangle(header, 0, 0, 2646, 2646);
    header += " EMF";
    Put32(header, 0x10000);
    Put32(header, 88 + polygon.size() + end.size());
    Put32(header, 3);
    Put16(header, 1);
    Put16(header, 0);
    for (int unused = 0; unused < 3; ++unused)  // no description, no palette
        Put32(header, 0);
    for (const unsigned long size : {1024, 768, 320, 240})  // the device in pixels and millimetres
        Put32(header, size);
    return header + polygon + end;
}

// A const at namespace scope is local to its file unless declared extern first, so the header's
// declaration must be included above for other tests to link to it.
const char kMetafilesLeftOut[] =
    "foliomake: EMF and WMF pictures cannot be drawn and are left out, their descriptions kept\n";

std::string WmfBytes(bool placeable)
{
    std::string metafile;
    Put16(metafile, 1);  // in memory
    Put16(metafile, 9);
    Put16(metafile, 0x300);
    Put32(metafile, 12);  // in 16-bit words, the end record's 3 with the header's 9
    Put16(metafile, 0);
    Put32(metafile, 3);
    Put16(metafile, 0);
    Put32(metafile, 3);  // META_EOF
    Put16(metafile, 0);
    if (!placeable)
        return metafile;

    // The placeable header goes in front of an unchanged metafile: 20 bytes, then a 16-bit
    // checksum over them.
    std::string header;
    Put32(header, 0x9AC6CDD7);
    Put16(header, 0);
    for (const unsigned bound : {0, 0, 100, 100})
        Put16(header, bound);
    Put16(header, 1440);
    Put32(header, 0);
    unsigned checksum = 0;
    // XOR of the ten 16-bit words so far. The two bounds of 100 cancel out, leaving 0xCDD7 ^
    // 0x9AC6 ^ 0x05A0 = 0x52B1. The casts to unsigned char keep a byte such as 0xD7 from being
    // sign-extended into the higher bits.
    for (size_t at = 0; at < header.size(); at += 2)
        checksum ^= static_cast<unsigned char>(header[at]) | static_cast<unsigned char>(header[at + 1]) << 8;
    Put16(header, checksum);
    return header + metafile;
}

// Compresses one block once and repeats the compressed bytes, so neither time nor memory grows
// with the full unpacked text. The ZIP records are written by hand because libzip would fill in
// the true size itself. They have 32-bit size fields and no ZIP64 record, so sizes must stay below
// 4 GiB.
void MakeDocxBomb(const std::string& path, size_t entryBytes, bool honestSize)
{
    const size_t block = 1024 * 1024;
    std::string text;
    while (text.size() < block)
        text += "<w:p><w:r><w:t>harbour word</w:t></w:r></w:p>";
    // Cut to exactly one block, since the checksum and the size below count in whole blocks.
    text.resize(block);
    const std::string flushed = FlushedDeflate(text, Z_FULL_FLUSH);
    // The flushed blocks leave the deflate stream open; this empty final block marks its end.
    const std::string ending = FlushedDeflate("", Z_FINISH);
    const uLong blockCrc = crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    std::string data;
    uLong crc = 0;
    for (size_t done = 0; done < entryBytes; done += block) {
        data += flushed;
        // Derives the checksum of the joined text from those of its parts, without the text
        // itself.
        crc = crc32_combine(crc, blockCrc, static_cast<z_off_t>(block));
    }
    data += ending;
    // Rounded up to whole blocks as the loop does: 1,500,000 bytes take two blocks, 2,097,152
    // bytes.
    const size_t size = (entryBytes + block - 1) / block * block;
    const unsigned long claimed = honestSize ? size : 100;
    const std::string name = "word/document.xml";

    std::string header;
    Put32(header, 0x04034b50);
    Put16(header, 20);
    Put16(header, 0);
    Put16(header, 8);
    Put32(header, 0);
    Put32(header, crc);
    Put32(header, data.size());
    Put32(header, claimed);
    Put16(header, static_cast<unsigned>(name.size()));
    Put16(header, 0);
    std::string central;
    Put32(central, 0x02014b50);
    Put16(central, 20);
    // The central directory repeats the local header from the version needed to the extra field
    // length, bytes 4 to 29, so both records make the same claim about the size.
    central += header.substr(4, 26);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, 0);
    // Offset of the local header, 0 because the file begins with it.
    Put32(central, 0);
    central += name;
    const std::string local = header + name + data;
    std::string end;
    Put32(end, 0x06054b50);
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, 1);
    Put16(end, 1);
    Put32(end, central.size());
    // The central directory starts right after the local header, name and data, so their length is
    // its offset.
    Put32(end, local.size());
    Put16(end, 0);
    WriteFileBytes(path, local + central + end);
}

void MakeForeignEpub(const std::string& path, const std::string& version, const std::string& title)
{
    // Only the exact text "3.0" selects the newer form; any other version is written into the
    // package as given, with the older page and no navigation document.
    const bool three = version == "3.0";
    // Links are relative to the file holding them, so text/chapter.xhtml in OPS/book.opf means
    // OPS/text/chapter.xhtml. The title is inserted unescaped and also forms the identifier, which
    // the package and the NCX must state alike.
    const std::map<std::string, std::string> files = {
        {"META-INF/container.xml",
         "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
         "<rootfiles><rootfile full-path=\"OPS/book.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles>"
         "</container>"},
        {"OPS/book.opf",
         "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"" + version +
             "\" unique-identifier=\"uid\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" + title +
             "</dc:title><dc:language>en</dc:language><dc:identifier id=\"uid\">urn:x:" + title + "</dc:identifier>" +
             (three ? "<meta property=\"dcterms:modified\">2020-01-01T00:00:00Z</meta>" : "") +
             "</metadata><manifest><item id=\"c1\" href=\"text/chapter.xhtml\" media-type=\"application/xhtml+xml\"/>"
             "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>" +
             (three ? "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>"
                    : "") +
             "</manifest><spine toc=\"ncx\"><itemref idref=\"c1\"/></spine></package>"},
        {"OPS/text/chapter.xhtml",
         std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") +
             (three ? "<!DOCTYPE html>"
                    : "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                      "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">") +
             "\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>c</title></head><body><p>Text of " + title +
             "</p></body></html>"},
        {"OPS/toc.ncx",
         "<?xml version=\"1.0\"?><ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><head>"
         "<meta name=\"dtb:uid\" content=\"urn:x:" + title + "\"/></head><docTitle><text>" + title +
             "</text></docTitle><navMap><navPoint id=\"n1\" playOrder=\"1\"><navLabel><text>c</text></navLabel>"
             "<content src=\"text/chapter.xhtml\"/></navPoint></navMap></ncx>"},
        {"OPS/nav.xhtml",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
         "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>n</title></head><body><nav epub:type=\"toc\"><ol>"
         "<li><a href=\"text/chapter.xhtml\">c</a></li></ol></nav></body></html>"},
    };
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot write " + path);
    const std::string mimetype = "application/epub+zip";
    // The ePub container format wants mimetype as the first entry, so it leads a list rather than
    // joining the sorted map. The list holds pointers, and libzip reads through them in zip_close,
    // so mimetype and files must live until then.
    std::vector<std::pair<std::string, const std::string*>> entries = {{"mimetype", &mimetype}};
    for (const auto& [name, bytes] : files)
        if (three || name != "OPS/nav.xhtml")
            entries.emplace_back(name, &bytes);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(archive, bytes->data(), bytes->size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, 0) : -1;
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot write " + path);
        }
        // The container format also wants this entry uncompressed, so that its text can be read at
        // a fixed place in the file.
        if (name == "mimetype")
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path);
    }
}
