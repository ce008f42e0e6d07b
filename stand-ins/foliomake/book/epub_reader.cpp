// Follows container.xml to the package document and takes the manifest's files in spine order.
#include "book/epub_reader.h"

#include <QStringList>
#include <optional>
#include <map>
#include <set>
#include <pugixml.hpp>

#include "book/epub2_page.h"
#include "book/package_paths.h"
#include "css_direction.h"
#include "errors.h"
#include "input_file.h"
#include "zip_archive.h"

namespace foliomake {
namespace {

// No file of a book a reader could hold is larger.
constexpr size_t kLargestBookFile = 256 * kMegabyte;

const char kNcxType[] = "application/x-dtbncx+xml";
const char kXhtmlType[] = "application/xhtml+xml";
const char kCssType[] = "text/css";

pugi::xml_document Parse(const std::string& xml, const std::string& what)
{
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size()))
        throw ConversionError("cannot read " + what);
    return document;
}

std::string ChildText(const pugi::xml_node& metadata, const char* name)
{
    return metadata.child(name).text().get();
}

// Whether a space-separated list holds the word.
bool Listed(const std::string& list, const std::string& word)
{
    return QString::fromStdString(list).split(' ', Qt::SkipEmptyParts).contains(QString::fromStdString(word));
}

std::string Without(const std::string& list, const char* word)
{
    QStringList words = QString::fromStdString(list).split(' ', Qt::SkipEmptyParts);
    words.removeAll(QString::fromLatin1(word));
    return words.join(' ').toStdString();
}

void AddProperty(std::string& list, const char* word)
{
    if (!Listed(list, word))
        list += list.empty() ? word : std::string(" ") + word;
}

// A page of an ePub 2 book made an ePub 3 content document under its new name, its links
// following the book's new names; a page that is no well-formed XML is kept as it is. Whether its
// style sheet set text right to left.
bool UpgradeToXhtml5(BookFile& page, const PageNames& names)
{
    std::optional<Xhtml5Page> upgraded =
        UpgradeEpub2Page(page.bytes, [&](const std::string& link) { return names.Relinked(page.path, link); });
    page.path = names.Renamed(page.path);
    if (!upgraded)
        return false;
    page.bytes = std::move(upgraded->bytes);
    if (upgraded->svg)
        AddProperty(page.properties, "svg");
    if (upgraded->scripted)
        AddProperty(page.properties, "scripted");
    return upgraded->rightToLeftLost;
}

// An ePub 2 book's style sheet without the direction and unicode-bidi that ePub 3's CSS has not;
// whether it set text right to left.
bool LeaveOutBidi(BookFile& styleSheet)
{
    CssWithoutBidi kept = WithoutBidi(styleSheet.bytes, CssText::StyleSheet);
    styleSheet.bytes = std::move(kept.css);
    return kept.rightToLeft;
}

// The bytes of the manifest's files; an ePub 2 book's pages are brought up to XHTML 5, under the
// names ePub 3 wants for them, and its style sheets to ePub 3's CSS. Whether text its style sheets
// set right to left was left so.
bool ReadFiles(const ZipReader& archive, const std::string& folder, bool epub2, const std::vector<std::string>& order,
               std::map<std::string, BookFile>& fileOfId)
{
    std::vector<PackageFile> pages;
    if (epub2)
        for (const std::string& id : order)
            pages.push_back({fileOfId[id].path, fileOfId[id].mediaType});
    const PageNames names(pages);
    bool rightToLeftLost = false;
    for (const std::string& id : order) {
        BookFile& file = fileOfId[id];
        file.bytes = archive.Read(folder + file.path, kLargestBookFile);
        if (epub2 && file.mediaType == kXhtmlType)
            rightToLeftLost = UpgradeToXhtml5(file, names) || rightToLeftLost;
        else if (epub2 && file.mediaType == kCssType)
            rightToLeftLost = LeaveOutBidi(file) || rightToLeftLost;
    }
    return rightToLeftLost;
}

// The identifier the package names as the book's own, else its first.
std::string UniqueIdentifier(const pugi::xml_node& package)
{
    const pugi::xml_node metadata = package.child("metadata");
    const pugi::xml_node named =
        metadata.find_child_by_attribute("dc:identifier", "id", package.attribute("unique-identifier").value());
    return QString::fromUtf8((named ? named : metadata.child("dc:identifier")).text().get()).trimmed().toStdString();
}

}  // namespace

ReadBook ReadEpub(const std::string& path)
{
    const ZipReader archive(path);
    const pugi::xml_document container = Parse(archive.Read("META-INF/container.xml", kLargestBookFile), path + "'s container.xml");
    const std::string packagePath =
        container.child("container").child("rootfiles").child("rootfile").attribute("full-path").value();
    if (packagePath.empty())
        throw ConversionError(path + " names no package document");
    const pugi::xml_document document = Parse(archive.Read(packagePath, kLargestBookFile), path + "'s package document");
    const pugi::xml_node package = document.child("package");
    const pugi::xml_node metadata = package.child("metadata");
    const std::string folder = FolderOf(packagePath);

    ReadBook book;
    book.info.title = ChildText(metadata, "dc:title");
    book.info.author = ChildText(metadata, "dc:creator");
    book.info.date = ChildText(metadata, "dc:date");
    book.info.language = ChildText(metadata, "dc:language");
    book.info.subject = ChildText(metadata, "dc:subject");
    book.info.identifier = UniqueIdentifier(package);
    book.info.publisher = ChildText(metadata, "dc:publisher");
    book.info.description = ChildText(metadata, "dc:description");
    const bool epub2 = std::string(package.attribute("version").value()).rfind("3", 0) != 0;

    std::set<std::string> spineIds;
    for (pugi::xml_node itemref : package.child("spine").children("itemref"))
        spineIds.insert(itemref.attribute("idref").value());
    std::map<std::string, BookFile> fileOfId;
    std::vector<std::string> manifestOrder;
    std::set<std::string> filePaths;
    for (pugi::xml_node item : package.child("manifest").children("item")) {
        std::string properties = item.attribute("properties").value();
        const std::string filePath = PackagePath("", item.attribute("href").value());
        const std::string id = item.attribute("id").value();
        const std::string mediaType = item.attribute("media-type").value();
        // The merged book has a navigation document of its own, and no NCX; a navigation document
        // that the book also gives to read stays as a page.
        const bool navigation = Listed(properties, "nav");
        if ((navigation && !spineIds.count(id)) || mediaType == kNcxType || filePath.empty() || fileOfId.count(id) ||
            !filePaths.insert(filePath).second)
            continue;
        // Only the merged book's own cover is its cover, and its navigation document its own.
        if (navigation || Listed(properties, "cover-image"))
            properties = Without(properties, navigation ? "nav" : "cover-image");
        fileOfId[id] = BookFile{filePath, mediaType, "", false, properties};
        manifestOrder.push_back(id);
    }
    book.rightToLeftLost = ReadFiles(archive, folder, epub2, manifestOrder, fileOfId);
    for (pugi::xml_node itemref : package.child("spine").children("itemref")) {
        const auto found = fileOfId.find(itemref.attribute("idref").value());
        if (found == fileOfId.end())
            continue;
        found->second.inSpine = true;
        book.files.push_back(std::move(found->second));
        fileOfId.erase(found);
    }
    if (book.files.empty())
        throw ConversionError(path + " has no pages");
    book.firstPage = book.files.front().path;
    for (const std::string& id : manifestOrder) {
        const auto found = fileOfId.find(id);
        if (found != fileOfId.end())
            book.files.push_back(std::move(found->second));
    }
    return book;
}

}  // namespace foliomake
