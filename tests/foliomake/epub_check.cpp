/*
 * Reads a finished EPUB into memory and checks its structure on the way, so that a test which
 * merely opens a book also tests its container and package. ReadEpubBook goes from the raw
 * mimetype bytes to the archive's entries, then through container.xml to the package document, and
 * the EpubBook methods answer from what it stored. Problems are recorded as gtest failures and not
 * thrown; reading then stops early or goes on with what there is. References are resolved to full
 * archive names before they are looked up among the entries.
 */
#include "epub_check.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <QByteArray>
#include <QDir>
#include <stdexcept>

#include "test_files.h"

namespace {

// Returns the document even when parsing failed, after recording the failure. The caller must hold
// the pointer while it uses any node, because pugixml nodes are mere handles into their document.
std::shared_ptr<pugi::xml_document> ParseXml(const std::string& xml, const std::string& what)
{
    auto document = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_buffer(xml.data(), xml.size());
    EXPECT_TRUE(result) << what << " is not well-formed: " << result.description();
    return document;
}

// Turns an href into an archive name: with the folder "OEBPS/text/", "../images/a%20b.png" becomes
// "OEBPS/images/a b.png". A fragment such as "#part" stays on the name. An empty href gives the
// folder without its slash.
std::string Resolved(const std::string& folder, const std::string& href)
{
    const std::string path = QByteArray::fromPercentEncoding(QByteArray::fromStdString(href)).toStdString();
    return QDir::cleanPath(QString::fromStdString(folder + path)).toStdString();
}

std::string FolderOf(const std::string& name)
{
    const size_t slash = name.rfind('/');
    // The slash stays on, so that an href can be appended directly: "OEBPS/content.opf" gives
    // "OEBPS/", and a name at the root gives an empty string.
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// The OCF rules on "mimetype": the first entry, stored, no extra field, the exact media type.
void CheckMimetypeEntry(const std::string& bytes)
{
    // 58 bytes are the 30 of a local file header, the 8 of the name and the 20 of the media type.
    // The fixed positions below hold only while the extra field is empty, as it would push the
    // content back.
    ASSERT_GE(bytes.size(), 58u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\3\4", 4));
    EXPECT_EQ(bytes[8], 0) << "mimetype is compressed";
    EXPECT_EQ(bytes[9], 0);
    EXPECT_EQ(bytes[26], 8);
    EXPECT_EQ(bytes[28], 0) << "mimetype has an extra field";
    EXPECT_EQ(bytes[29], 0);
    EXPECT_EQ(bytes.substr(30, 28), "mimetypeapplication/epub+zip");
}

void ReadEntries(const std::string& path, EpubBook& book)
{
    int error = 0;
    // ZIP_CHECKCONS makes libzip run stricter consistency checks and refuse an archive that fails
    // them. The assertion then leaves just this function, with book.names still empty, which
    // ReadEpubBook looks for.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(archive, nullptr) << path << " is no zip archive (libzip error " << error << ")";
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        std::string bytes(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        // An entry that cannot be opened counts as -1, so it fails the comparison below even when
        // its size is 0.
        const zip_int64_t got = file ? zip_fread(file, bytes.data(), stat.size) : -1;
        if (file)
            zip_fclose(file);
        EXPECT_EQ(got, static_cast<zip_int64_t>(stat.size)) << stat.name;
        // The names keep the archive's order, which the map loses; the check that mimetype comes
        // first depends on it.
        book.names.push_back(stat.name);
        book.entries[stat.name] = bytes;
    }
    zip_discard(archive);
}

void CheckPackage(const EpubBook& book)
{
    const pugi::xml_node package = book.package->child("package");
    EXPECT_STREQ(package.attribute("version").value(), "3.0");
    const std::string uniqueId = package.attribute("unique-identifier").value();
    const pugi::xml_node metadata = package.child("metadata");
    // The package names its identifier by id. If none matches, pugixml returns a null node, whose
    // text is empty, and the next line reports it.
    const pugi::xml_node identifier = metadata.find_child_by_attribute("dc:identifier", "id", uniqueId.c_str());
    EXPECT_FALSE(std::string(identifier.text().get()).empty()) << "no unique identifier";
    EXPECT_FALSE(book.Metadata("dc:title").empty());
    EXPECT_FALSE(book.Metadata("dc:language").empty());
    EXPECT_TRUE(metadata.find_child_by_attribute("meta", "property", "dcterms:modified")) << "no dcterms:modified";

    int navigationDocuments = 0;
    for (pugi::xml_node item : package.child("manifest").children("item")) {
        const std::string name = Resolved(book.packageFolder, item.attribute("href").value());
        EXPECT_TRUE(book.entries.count(name)) << "manifest item missing from the archive: " << name;
        if (std::string(item.attribute("properties").value()) == "nav")
            ++navigationDocuments;
        // Parsed just for the failure ParseXml records when a page is not well-formed; the
        // document itself is dropped.
        if (std::string(item.attribute("media-type").value()) == "application/xhtml+xml" && book.entries.count(name))
            ParseXml(book.entries.at(name), name);
    }
    EXPECT_EQ(navigationDocuments, 1);
    for (pugi::xml_node itemref : package.child("spine").children("itemref"))
        EXPECT_TRUE(package.child("manifest").find_child_by_attribute("item", "id", itemref.attribute("idref").value()))
            << "spine names an unknown item " << itemref.attribute("idref").value();
    EXPECT_FALSE(book.SpinePages().empty());
    EXPECT_FALSE(book.Contents().empty());
}

pugi::xml_node ManifestItem(const EpubBook& book, const char* attribute, const char* value)
{
    return book.package->child("package").child("manifest").find_child_by_attribute("item", attribute, value);
}

// Joins the text in document order with nothing between elements: "<p>A</p><p>B</p>" gives "AB".
// Text of blanks alone does not appear, because pugixml's default parsing drops such nodes.
void CollectText(pugi::xml_node node, std::string& text)
{
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata)
            text += child.value();
        else
            CollectText(child, text);
    }
}

}  // namespace

EpubBook ReadEpubBook(const std::string& path)
{
    EpubBook book;
    // An empty document from the start, so that the methods can follow package even when the
    // function returns early.
    book.package = std::make_shared<pugi::xml_document>();
    if (!FileExists(path)) {
        ADD_FAILURE() << "no book at " << path;
        return book;
    }
    CheckMimetypeEntry(ReadFileBytes(path));
    ReadEntries(path, book);
    if (book.names.empty() || book.names.front() != "mimetype" || !book.entries.count("META-INF/container.xml")) {
        ADD_FAILURE() << path << " lacks mimetype first or META-INF/container.xml";
        return book;
    }
    const auto container = ParseXml(book.entries.at("META-INF/container.xml"), "container.xml");
    // A missing element or attribute anywhere in this chain yields an empty path, which the next
    // check then reports.
    const std::string packagePath =
        container->child("container").child("rootfiles").child("rootfile").attribute("full-path").value();
    if (!book.entries.count(packagePath)) {
        ADD_FAILURE() << "container.xml names a missing package document " << packagePath;
        return book;
    }
    // The folder and the package must both be set before CheckPackage, which resolves the
    // manifest's references with them.
    book.packageFolder = FolderOf(packagePath);
    book.package = ParseXml(book.entries.at(packagePath), packagePath);
    CheckPackage(book);
    return book;
}

std::string EpubBook::Metadata(const char* name) const
{
    return package->child("package").child("metadata").child(name).text().get();
}

std::vector<std::string> EpubBook::SpinePages() const
{
    std::vector<std::string> pages;
    for (pugi::xml_node itemref : package->child("package").child("spine").children("itemref")) {
        const pugi::xml_node item = ManifestItem(*this, "id", itemref.attribute("idref").value());
        // An idref without a manifest item still adds a name, made from an empty href.
        // CheckPackage reports the unknown item, and PageText returns nothing for a name that is
        // no entry.
        pages.push_back(Resolved(packageFolder, item.attribute("href").value()));
    }
    return pages;
}

std::vector<std::pair<std::string, std::string>> EpubBook::Contents() const
{
    std::vector<std::pair<std::string, std::string>> contents;
    const pugi::xml_node item = ManifestItem(*this, "properties", "nav");
    const std::string name = Resolved(packageFolder, item.attribute("href").value());
    if (!entries.count(name))
        return contents;
    const auto navigation = ParseXml(entries.at(name), name);
    // Searches the whole tree, since the nav element may stand at any depth. The attribute is
    // matched with its prefix as written, because pugixml does not resolve namespaces.
    const pugi::xml_node toc = navigation->find_node([](pugi::xml_node node) {
        return std::string(node.name()) == "nav" && std::string(node.attribute("epub:type").value()) == "toc";
    });
    // Lists the top level alone; nested lists are not entered. Links are relative to the
    // navigation document, hence its folder here and not the package's.
    for (pugi::xml_node entry : toc.child("ol").children("li")) {
        const pugi::xml_node link = entry.child("a");
        contents.emplace_back(link.text().get(), Resolved(FolderOf(name), link.attribute("href").value()));
    }
    return contents;
}

std::vector<std::string> EpubBook::Pictures() const
{
    std::vector<std::string> pictures;
    // rfind from position 0 can match only at the start, so this tests for the prefix "image/".
    // The result keeps the manifest's order, by which the tests index the pictures.
    for (pugi::xml_node item : package->child("package").child("manifest").children("item"))
        if (std::string(item.attribute("media-type").value()).rfind("image/", 0) == 0)
            pictures.push_back(Resolved(packageFolder, item.attribute("href").value()));
    return pictures;
}

std::string EpubBook::PageText(const std::string& name) const
{
    std::string text;
    if (!entries.count(name))
        return text;
    const auto page = ParseXml(entries.at(name), name);
    CollectText(page->child("html").child("body"), text);
    return text;
}

std::string EpubBook::AllText() const
{
    std::string text;
    // An empty page still adds its line break, so the number of breaks also shows pages without
    // text.
    for (const std::string& page : SpinePages())
        text += PageText(page) + "\n";
    return text;
}

std::string EpubBook::StyleSheet() const
{
    // Takes the first style sheet in the manifest. Without one, the name resolves from an empty
    // href, matches no entry, and the result is empty.
    const pugi::xml_node item = ManifestItem(*this, "media-type", "text/css");
    const std::string name = Resolved(packageFolder, item.attribute("href").value());
    return entries.count(name) ? entries.at(name) : "";
}
