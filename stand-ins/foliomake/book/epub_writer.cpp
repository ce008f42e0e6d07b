// Lays a Book out as an ePub 3 container: the package document, the navigation document and a
// cover page are generated here; the zip work is libzip's.
#include "book/epub_writer.h"

#include <QByteArray>
#include <QDateTime>
#include <algorithm>
#include <pugixml.hpp>
#include <sstream>
#include <utility>
#include <vector>

#include "book/xhtml_page.h"
#include "zip_archive.h"

namespace foliomake {
namespace {

// The container file below spells this folder out again in its full-path, and EpubBytes names
// content.opf itself, so a change to one has to be made in the others too.
const char kPackageFolder[] = "OEBPS/";
const char kMimetype[] = "application/epub+zip";
const char kContainer[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "  <rootfiles>\n"
    "    <rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\n"
    "  </rootfiles>\n"
    "</container>\n";

// Encodes each UTF-8 byte that a link may not hold but keeps the slashes, so "art/a b.png" becomes
// "art/a%20b.png". The zip entries keep the plain path, which is what a reader gets by decoding
// the link.
std::string Href(const std::string& path)
{
    return QByteArray::fromStdString(path).toPercentEncoding("/").toStdString();
}

std::string Saved(const pugi::xml_document& document)
{
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

// The properties must be exactly "cover-image"; a longer list that holds the word does not match.
// The pointer leads into book.files, so it holds only while that vector is left unchanged.
const BookFile* CoverPicture(const Book& book)
{
    for (const BookFile& file : book.files)
        if (file.properties == "cover-image")
            return &file;
    return nullptr;
}

// An empty value writes no element at all. The node is a handle, so passing it by value still
// edits the caller's document.
void AddMetadata(pugi::xml_node metadata, const char* name, const std::string& value)
{
    if (!value.empty())
        metadata.append_child(name).text() = value.c_str();
}

pugi::xml_node AddItem(pugi::xml_node manifest, const std::string& id, const std::string& path,
                       const std::string& mediaType, const std::string& properties = "")
{
    pugi::xml_node item = manifest.append_child("item");
    item.append_attribute("id") = id.c_str();
    item.append_attribute("href") = Href(path).c_str();
    item.append_attribute("media-type") = mediaType.c_str();
    if (!properties.empty())
        item.append_attribute("properties") = properties.c_str();
    return item;
}

std::string PackageDocument(const Book& book, bool hasCoverPage)
{
    pugi::xml_document document;
    // Without a declaration node, pugixml would write one of its own on saving, with no encoding
    // in it.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node package = document.append_child("package");
    package.append_attribute("xmlns") = "http://www.idpf.org/2007/opf";
    package.append_attribute("version") = "3.0";
    package.append_attribute("unique-identifier") = "book-id";
    package.append_attribute("xml:lang") = book.info.language.c_str();

    pugi::xml_node metadata = package.append_child("metadata");
    metadata.append_attribute("xmlns:dc") = "http://purl.org/dc/elements/1.1/";
    // Written even when empty, because the package's unique-identifier attribute refers to this
    // element's id.
    pugi::xml_node identifier = metadata.append_child("dc:identifier");
    identifier.append_attribute("id") = "book-id";
    identifier.text() = book.info.identifier.c_str();
    AddMetadata(metadata, "dc:title", book.info.title);
    AddMetadata(metadata, "dc:language", book.info.language);
    AddMetadata(metadata, "dc:creator", book.info.author);
    AddMetadata(metadata, "dc:date", book.info.date);
    AddMetadata(metadata, "dc:subject", book.info.subject);
    AddMetadata(metadata, "dc:publisher", book.info.publisher);
    AddMetadata(metadata, "dc:description", book.info.description);
    pugi::xml_node modified = metadata.append_child("meta");
    modified.append_attribute("property") = "dcterms:modified";
    // The clock is read in UTC, which makes the literal Z true. It also makes the bytes differ
    // from one run to the next for the same book.
    modified.text() = QDateTime::currentDateTimeUtc().toString("yyyy-MM-ddTHH:mm:ssZ").toStdString().c_str();
    if (hasCoverPage) {
        // Older reading systems find the cover only by this ePub 2 entry.
        pugi::xml_node cover = metadata.append_child("meta");
        cover.append_attribute("name") = "cover";
        // This is the manifest id that the loop below gives the cover picture, so the two must
        // change together.
        cover.append_attribute("content") = "cover-image";
    }

    pugi::xml_node manifest = package.append_child("manifest");
    AddItem(manifest, "nav", "nav.xhtml", "application/xhtml+xml", "nav");
    AddItem(manifest, "style", "style.css", "text/css");
    if (hasCoverPage)
        AddItem(manifest, "cover-page", "cover.xhtml", "application/xhtml+xml");
    // The cover page goes in before the loop runs, so it comes first in reading order.
    pugi::xml_node spine = package.append_child("spine");
    if (hasCoverPage)
        spine.append_child("itemref").append_attribute("idref") = "cover-page";
    for (size_t i = 0; i < book.files.size(); ++i) {
        const BookFile& file = book.files[i];
        // Numbers follow the position in book.files, and the cover picture uses one up: with it at
        // index 0, the next file is item2. Only one file may be the cover picture, or two items
        // would share an id.
        const std::string id = file.properties == "cover-image" ? "cover-image" : "item" + std::to_string(i + 1);
        AddItem(manifest, id, file.path, file.mediaType, file.properties);
        if (file.inSpine)
            spine.append_child("itemref").append_attribute("idref") = id.c_str();
    }
    return Saved(document);
}

std::string NavigationDocument(const Book& book)
{
    XhtmlPage page(book.info.title);
    pugi::xml_node nav = page.body().append_child("nav");
    nav.append_attribute("epub:type") = "toc";
    nav.append_attribute("id") = "toc";
    nav.append_child("h1").text() = "Contents";
    pugi::xml_node list = nav.append_child("ol");
    // The items that deeper entries may go under, shallowest first.
    std::vector<std::pair<int, pugi::xml_node>> open;
    for (const ContentsEntry& entry : book.contents) {
        // Entries at the same level or deeper can't be the parent, so they are closed. For levels
        // 1, 3, 2, the 3 goes under the 1 although a level is skipped; the 2 then closes the 3 and
        // joins the same list under the 1.
        while (!open.empty() && open.back().first >= entry.level)
            open.pop_back();
        pugi::xml_node into = list;
        if (!open.empty()) {
            // The nested list is made with the first child and found again for later ones, so
            // siblings share one list and an entry without children gets none.
            into = open.back().second.child("ol");
            if (!into)
                into = open.back().second.append_child("ol");
        }
        pugi::xml_node item = into.append_child("li");
        pugi::xml_node link = item.append_child("a");
        // Encoded apart from the path, so that the "#" between them is the only bare one; one
        // inside either part becomes %23.
        const std::string fragment =
            entry.fragment.empty() ? ""
                                   : "#" + QByteArray::fromStdString(entry.fragment).toPercentEncoding().toStdString();
        link.append_attribute("href") = (Href(entry.path) + fragment).c_str();
        link.text() = entry.title.c_str();
        open.emplace_back(entry.level, item);
    }
    return page.Serialize();
}

std::string CoverPage(const Book& book, const BookFile& cover)
{
    XhtmlPage page(book.info.title);
    page.body().append_attribute("epub:type") = "cover";
    pugi::xml_node block = page.body().append_child("div");
    block.append_attribute("class") = "cover";
    pugi::xml_node image = block.append_child("img");
    // The picture's path serves as a relative link because cover.xhtml lies directly in the
    // package folder, from which the book's paths are counted.
    image.append_attribute("src") = Href(cover.path).c_str();
    image.append_attribute("alt") = "Cover";
    return page.Serialize();
}

}  // namespace

std::string EpubBytes(const Book& book, const std::function<void(int pages)>& pagesWritten)
{
    // The zip items below take the addresses of these strings, so they have to stay alive and
    // unchanged until BuildZip returns.
    const std::string mimetype = kMimetype;
    const std::string container = kContainer;
    // Whether this is null decides the cover entries in the package document, the page itself and
    // its zip item, which must all agree.
    const BookFile* cover = CoverPicture(book);
    const std::string package = PackageDocument(book, cover != nullptr);
    const std::string navigation = NavigationDocument(book);
    const std::string coverPage = cover ? CoverPage(book, *cover) : "";
    const std::string folder = kPackageFolder;

    // The mimetype entry has to stay first and uncompressed, as ePub readers recognise the format
    // by the bytes at the start of the archive.
    std::vector<ZipItem> items = {
        {"mimetype", &mimetype, true},
        {"META-INF/container.xml", &container},
        {folder + "content.opf", &package},
        {folder + "nav.xhtml", &navigation},
        {folder + "style.css", &book.styleSheet},
    };
    if (cover)
        items.push_back({folder + "cover.xhtml", &coverPage});
    int pagesBefore = 0;
    for (const BookFile& file : book.files) {
        items.push_back({folder + file.path, &file.bytes});
        if (file.pages > 0 && pagesWritten) {
            // At least 1, so that an empty file does not make the callback divide by zero.
            const size_t size = std::max<size_t>(file.bytes.size(), 1);
            // pagesBefore is copied, since it grows as the loop goes on, while pagesWritten
            // outlives the call to BuildZip and can be referred to. With 10 pages before, and 500
            // of 1000 bytes written of a 4-page file, it reports 10 + 4 * 500 / 1000 = 12.
            // Multiplying first keeps the fraction from being cut to zero.
            items.back().onWritten = [&pagesWritten, pagesBefore, pages = file.pages, size](size_t written) {
                pagesWritten(pagesBefore + static_cast<int>(static_cast<size_t>(pages) * written / size));
            };
            pagesBefore += file.pages;
        }
    }
    return BuildZip(items);
}

}  // namespace foliomake
