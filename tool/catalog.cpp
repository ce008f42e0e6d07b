/*
 * Copies a catalogue from the device to a local temporary file, parses it into a dictionary, looks
 * up, adds or removes entries of its "Books" array in memory, and saves the result to a new local
 * file. The caller's dictionary carries the catalogue from step to step: it is filled by
 * DownloadPList, or by EnsureCatalog when still empty, then edited, then written by
 * SaveCatalogCopy. A missing "Books" gives 0 or an empty index, while a value of the wrong kind
 * throws boost::bad_any_cast, so damage is not mistaken for an empty catalogue.
 */
#include "catalog.h"

#include <boost/any.hpp>
#include <cstdio>

#include "output.h"
#include "platform/local_files.h"
#include "plist/plist_load.h"
#include "plist/plist_xml_writer.h"
#include "plugin/plugin_api.h"
#include "temp_files.h"

namespace {

const char EMPTY_CATALOG[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
    "<plist version=\"1.0\">\r\n"
    "<dict>\r\n"
    "<key>Books</key>\r\n"
    "\t<array>\r\n"
    "\t</array>\r\n"
    "</dict>\r\n"
    "</plist>\r\n";

// An element of "Books" that names a book: it has both "Name" and "Path", and both are strings.
const std::string* BookPath(const PlistDict& element)
{
    const auto name = element.find("Name");
    const auto path = element.find("Path");
    // An element that lacks either key is passed over without a throw, whatever kind its other
    // value has.
    if (name == element.end() || path == element.end())
        return nullptr;
    // A title that is not a string is a damaged catalogue, as is a path that is not one.
    boost::any_cast<const std::string&>(name->second);
    // Points into the element itself, so it is valid only until that element is changed or erased.
    return &boost::any_cast<const std::string&>(path->second);
}

void PrintWriteFailure(const std::string& path)
{
    printf("[ERROR] Failed to write '%s' file.\n", path.c_str());
}

}  // namespace

int DownloadPList(const std::string& devicePath, PlistDict& catalog, CatalogDownload& download)
{
    download.localCopy = MakeTempFileName(".plist");
    download.copyResult =
        gPlugin.FsGetFile(devicePath.c_str(), download.localCopy.c_str(), FS_COPYFLAGS_OVERWRITE, nullptr);
    if (download.copyResult == FS_FILE_WRITEERROR)
        PrintWriteFailure(download.localCopy);
    if (download.copyResult != FS_FILE_OK)
        return 0;
    // Failing here leaves copyResult at FS_FILE_OK, so callers must go by the return value and not
    // by copyResult alone.
    if (!PathExists(download.localCopy)) {
        DebugLog("[ERROR] Failed to download '%s' file, ErrorCode = %d.\n", devicePath.c_str(), 0);
        return 0;
    }
    LoadPlistFile(download.localCopy, catalog);
    return 1;
}

int DownloadPList(const std::string& devicePath, PlistDict& catalog)
{
    CatalogDownload download;
    return DownloadPList(devicePath, catalog, download);
}

int EnsureCatalog(PlistDict& catalog)
{
    // A catalogue with other keys but no "Books" also counts as present; AddBookToCatalog then
    // returns 0 for it.
    if (!catalog.empty())
        return 1;
    const std::string templatePath = MakeTempFileName(".plist");
    if (!WriteEmptyCatalog(templatePath)) {
        PrintWriteFailure(templatePath);
        return 0;
    }
    LoadPlistFile(templatePath, catalog);
    return catalog.empty() ? 0 : 1;
}

int WriteEmptyCatalog(const std::string& path)
{
    if (path.empty())
        return 0;
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    const bool written = fputs(EMPTY_CATALOG, file) >= 0 && fflush(file) == 0;
    // fclose stands first so that the file is closed even after a failed write.
    return fclose(file) == 0 && written ? 1 : 0;
}

std::string SaveCatalogCopy(const PlistDict& catalog)
{
    const std::string path = MakeTempFileName(".plist");
    if (SavePlistXml(path, catalog))
        return path;
    PrintWriteFailure(path);
    return "";
}

// The index points at entries inside the catalogue, which must outlive it and keep its "Books"
// array unchanged meanwhile.
BookPathIndex IndexBooksByPath(const PlistDict& catalog)
{
    BookPathIndex books;
    const auto found = catalog.find("Books");
    if (found == catalog.end())
        return books;
    for (const PlistValue& element : boost::any_cast<const PlistArray&>(found->second)) {
        const BookEntry& book = boost::any_cast<const PlistDict&>(element);
        if (const std::string* path = BookPath(book))
            books.emplace(*path, &book);
    }
    return books;
}

int AddBookToCatalog(PlistDict& catalog, const BookEntry& entry)
{
    const auto books = catalog.find("Books");
    if (books == catalog.end())
        return 0;
    // Taken by reference: a copy would get the new entry and leave the catalogue as it was.
    PlistArray& array = boost::any_cast<PlistArray&>(books->second);
    // An element that is not a dictionary is a damaged catalogue: writing it back would hide that.
    for (const PlistValue& element : array)
        boost::any_cast<const PlistDict&>(element);
    array.push_back(entry);
    return 1;
}

int RemoveBookByPath(PlistDict& catalog, const std::string& fileName)
{
    const auto books = catalog.find("Books");
    if (books == catalog.end())
        return 0;
    PlistArray& array = boost::any_cast<PlistArray&>(books->second);
    for (auto element = array.begin(); element != array.end(); ++element) {
        const std::string* path = BookPath(boost::any_cast<const PlistDict&>(*element));
        // The match is exact and on the bare file name, without its folder.
        if (path && *path == fileName) {
            array.erase(element);
            // Erasing invalidates the iterator and the path pointer, so the search ends here; a
            // second entry with the same path would stay.
            return 1;
        }
    }
    return 0;
}
