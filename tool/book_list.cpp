#include "book_list.h"

#include <algorithm>
#include <boost/any.hpp>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "book_entry.h"
#include "catalog_download.h"
#include "catalog_entries.h"
#include "device_listing.h"
#include "device_size.h"
#include "output.h"
#include "partial_books.h"
#include "path_parts.h"
#include "platform/cancel_signals.h"
#include "plugin/plugin_api.h"
#include "text_encoding.h"
#include "tool_settings.h"

namespace {

void TraceLine(int line)
{
    DebugLog("[INFO] %s:%d\n", "bookferry", line);
}

// A list file that cannot be written is reported once, however many lines it lost.
bool listFileFailed = false;

// The log file's book lines, appended some at a time: opening the file for each line cost as
// much as listing the book.
class BookLogLines {
public:
    BookLogLines() = default;
    BookLogLines(const BookLogLines&) = delete;
    BookLogLines& operator=(const BookLogLines&) = delete;
    ~BookLogLines() { Append(); }

    void Add(const std::string& line)
    {
        lines_ += line;
        if (lines_.size() >= 64 * 1024)
            Append();
    }

private:
    void Append()
    {
        if (!lines_.empty() && !AppendCrLfText(gSettings.logfile, lines_.c_str()) && !listFileFailed) {
            listFileFailed = true;
            PrintError("Failed to write '%s' file.\n", gSettings.logfile);
        }
        lines_.clear();
    }

    std::string lines_;
};

// A list line begins with the identifier in brackets: one that would make it read as an error line
// of this run gets a blank after its "ERROR".
std::string ShownIdentifier(const std::string& identifier)
{
    std::string shown = OnOneLine(identifier);
    const std::string_view error = "ERROR";
    if (shown.compare(0, error.size(), error) == 0 && (shown.size() == error.size() || shown[error.size()] == ']'))
        shown.insert(error.size(), " ");
    return shown;
}

// What the list needs of a folder entry: a whole record is over half a kilobyte, and a folder may
// hold a hundred thousand books.
struct FolderEntry {
    std::string name;
    uint64_t size;
    bool isLink;
    const BookEntry* book = nullptr;  // its catalogue entry, once looked up
};

// false when the folder cannot be listed.
bool ListFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries)
{
    return VisitDeviceDir(folder, [&entries](const FsFindData& found) {
        entries.push_back({found.cFileName, EntrySize(found), IsLinkEntry(found)});
    });
}

void PrintBookLine(const std::string& identifier, const std::string& size, const std::string& devicePath,
                   const std::string& name, BookLogLines& log)
{
    // Each book is exactly one line of four fields, whatever a catalogue or a device file name
    // holds: no field can hold a tab or a line end.
    const std::string id = ShownIdentifier(identifier);
    const std::string path = OnOneLine(devicePath);
    const std::string title = OnOneLine(name);
    printf("[%s]\t[%s]\t[%s]\t", id.c_str(), size.c_str(), path.c_str());
    PrintUtf8(title.c_str());
    printf("\n");
    if (gSettings.logfile[0] != '\0')
        log.Add("[" + id + "]\t[" + size + "]\t[" + path + "]\t" + title + "\n");
}

// Lists every entry of the folder that has an entry in the catalogue; returns how many.
int ListBooks(const std::string& folder, std::vector<FolderEntry>& entries, const PlistDict& catalog,
              bool countEpubSizes)
{
    int count = 0;
    const BookPathIndex books = IndexBooksByPath(catalog);
    // All in one pass before any line is printed: between lines and walks of ePub folders, each
    // look-up waited on memory.
    for (FolderEntry& found : entries) {
        const auto book = books.find(found.name);
        if (book != books.end())
            found.book = book->second;
    }
    BookLogLines log;
    for (const FolderEntry& found : entries) {
        if (CancelRequested())
            break;
        TraceLine(__LINE__);
        // Files without an entry (the catalogue, its backups, "Purchases") are not books.
        if (found.book == nullptr)
            continue;
        const BookEntry& entry = *found.book;
        TraceLine(__LINE__);
        ++count;
        // The index holds only entries whose "Name" and "Path" are strings.
        const std::string& name = boost::any_cast<const std::string&>(entry.at("Name"));
        const std::string& path = boost::any_cast<const std::string&>(entry.at("Path"));
        TraceLine(__LINE__);
        std::string identifier;
        const auto identifierValue = entry.find("Persistent ID");
        if (identifierValue != entry.end())
            identifier = boost::any_cast<const std::string&>(identifierValue->second);
        else
            DebugLog("[INFO] 'Persistent ID' for '%s' is blank.\n", path.c_str());
        std::string sizeText = FormatThousands(static_cast<int64_t>(found.size));
        const std::string devicePath = folder + "/" + found.name;
        TraceLine(__LINE__);
        // A book that is a link may lead to any folder of the device.
        if (found.size == 0 && countEpubSizes && !found.isLink && EqualsNoCase(FileExtension(devicePath), ".epub"))
            sizeText = FormatThousands(static_cast<int64_t>(GetIOSDirSize(devicePath)));
        PrintBookLine(identifier, sizeText, devicePath, name, log);
    }
    TraceLine(__LINE__);
    return count;
}

// Whether the folder's own listing shows its catalogue too large to read; after an "[ERROR]" line.
bool ListedTooLarge(const std::vector<FolderEntry>& entries, const std::string& catalogPath)
{
    const std::string name = FileName(catalogPath);
    for (const FolderEntry& entry : entries) {
        if (entry.name == name)
            return !CatalogSizeReadable(catalogPath, entry.size);
    }
    return false;
}

}  // namespace

int ListCatalog(const std::string& folder, const std::string& catalogPath, PlistDict& catalog, bool countEpubSizes)
{
    DebugLog("[INFO] %s:%d...\n", "bookferry", __LINE__);
    // The folder is listed first: its catalogue's size decides whether the catalogue is copied at all.
    std::vector<FolderEntry> entries;
    bool listed = ListFolderEntries(folder, entries);
    // A book a stopped run left half-copied or half-deleted is listed as it was before that run, once
    // set right.
    const bool partial = std::any_of(entries.begin(), entries.end(),
                                     [](const FolderEntry& entry) { return IsPartialFolderName(entry.name); });
    if (partial && SetRightStoppedRunsIfDeviceFree()) {
        entries.clear();
        listed = ListFolderEntries(folder, entries);
    }
    if (listed && ListedTooLarge(entries, catalogPath))
        return 0;
    CatalogDownload download;
    if (!DownloadPList(catalogPath, catalog, download)) {
        // A device without "/Books/Purchases/Purchases.plist" is as it should be.
        if (download.copyResult != FS_FILE_NOTFOUND)
            PrintError("Failed to load '%s' file.\n", catalogPath.c_str());
        return 0;
    }
    DebugLog("[INFO] Download '%s' file successful.\n", catalogPath.c_str());
    if (!listed) {
        PrintError("Failed to list '%s' folder.\n", folder.c_str());
        TraceLine(__LINE__);
        return 0;
    }
    try {
        return ListBooks(folder, entries, catalog, countEpubSizes);
    } catch (const boost::bad_any_cast&) {
        throw std::runtime_error(CatalogLoadFailure(catalogPath, "a value of the wrong kind"));
    }
}

std::string FormatThousands(int64_t value)
{
    // The magnitude of the most negative value does not fit a signed number.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    for (size_t groupEnd = digits.size(); groupEnd > 3; groupEnd -= 3)
        digits.insert(groupEnd - 3, ",");
    return value < 0 ? "-" + digits : digits;
}
