/*
 * Helpers that fill a device folder with books and a catalogue, and turn what a run printed or
 * left behind into values a test can compare. Catalogues are built through BookEntryOf, CatalogOf
 * and SaveDeviceCatalog, and read back through LoadDeviceCatalog, CatalogBooks and TextOf, which
 * throw when a key or a value's type does not match. TextLines cuts output into lines for HasLine
 * and ParseBookLines. State lives in the file system: under the device folder, except for the lock
 * file, which sits in a system folder so that separate processes meet on it.
 */
#include "book_device.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <tuple>

#include "plist/plist_load.h"
#include "plist/plist_xml_writer.h"

namespace fs = std::filesystem;

bool operator==(const BookLine& a, const BookLine& b)
{
    return std::tie(a.identifier, a.size, a.devicePath, a.name) == std::tie(b.identifier, b.size, b.devicePath, b.name);
}

bool operator<(const BookLine& a, const BookLine& b)
{
    // Sizes are compared as text, so "10" sorts before "9"; that is enough for a fixed order in
    // sets and sorted lists.
    return std::tie(a.identifier, a.size, a.devicePath, a.name) < std::tie(b.identifier, b.size, b.devicePath, b.name);
}

std::ostream& operator<<(std::ostream& out, const BookLine& line)
{
    return out << "[" << line.identifier << "]\\t[" << line.size << "]\\t[" << line.devicePath << "]\\t" << line.name;
}

std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // A final line end adds no empty line, but blank lines inside the text are kept: "a\n\nb\n"
    // gives "a", "", "b".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The whole line must match, not just a part of it, and line must be given without its line end.
bool HasLine(const std::string& output, const std::string& line)
{
    for (const std::string& candidate : TextLines(output))
        if (candidate == line)
            return true;
    return false;
}

std::vector<BookLine> ParseBookLines(const std::string& text)
{
    std::vector<BookLine> books;
    for (const std::string& line : TextLines(text)) {
        // "[a]\t[b]\t[c]\td": three bracketed fields, each closed by "]\t", then the name.
        std::vector<std::string> fields;
        size_t pos = 0;
        while (fields.size() < 3 && pos < line.size() && line[pos] == '[') {
            // Searching for "]\t" rather than "]" lets a field contain brackets. In
            // "[AA]\t[8]\t..." the first close is 3, the field is the two characters from 1, and
            // pos moves on to 5, the next "[".
            const size_t close = line.find("]\t", pos);
            if (close == std::string::npos)
                break;
            fields.push_back(line.substr(pos + 1, close - pos - 1));
            pos = close + 2;
        }
        // Lines with fewer than three fields, such as messages between the list lines, are dropped
        // silently. The name is all that remains, so it may be empty or hold tabs.
        if (fields.size() == 3)
            books.push_back({fields[0], fields[1], fields[2], line.substr(pos)});
    }
    return books;
}

std::vector<std::string> SplitAtTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    // The rest after the last tab is a field even when empty, so the result has one field more
    // than the line has tabs.
    fields.push_back(line.substr(start));
    return fields;
}

PlistDict LoadDeviceCatalog(const DeviceFixture& device, const std::string& devicePath)
{
    PlistDict catalog;
    LoadPlistFile(device.devicePath(devicePath), catalog);
    return catalog;
}

void SaveDeviceCatalog(const DeviceFixture& device, const std::string& devicePath, const PlistDict& catalog)
{
    if (!SavePlistXml(device.devicePath(devicePath), PlistValue(catalog)))
        throw std::runtime_error("cannot write " + device.devicePath(devicePath));
}

void PutThreeBooks(const DeviceFixture& device)
{
    WriteFileBytes(device.devicePath("/Books/00000000000000AA.pdf"), "%PDF old");
    WriteFileBytes(device.devicePath("/Books/KEEP.pdf"), "%PDF keep");
    const std::string epub = device.devicePath("/Books/00000000000000BB.epub");
    MakeFolders(epub + "/OEBPS");
    WriteFileBytes(epub + "/mimetype", "application/epub+zip");
    WriteFileBytes(epub + "/OEBPS/a.xhtml", "a");
    WriteFileBytes(epub + "/OEBPS/b.xhtml", "b");
    SaveDeviceCatalog(
        device, "/Books/Books.plist",
        CatalogOf({BookEntryOf("PDF", "00000000000000AA.pdf", "AA"), BookEntryOf("ePub", "00000000000000BB.epub", "BB"),
                   BookEntryOf("Keep", "KEEP.pdf", "KEEP")}));
}

std::vector<std::string> EntriesWithoutBooks(const DeviceFixture& device)
{
    std::vector<std::string> missing;
    // Kept in a named variable because CatalogBooks returns a reference into it, which must stay
    // valid throughout the loop.
    const PlistDict catalog = LoadDeviceCatalog(device, "/Books/Books.plist");
    for (const PlistValue& entry : CatalogBooks(catalog)) {
        const std::string path = "/Books/" + TextOf(entry, "Path");
        if (!FileExists(device.devicePath(path)))
            missing.push_back(path);
    }
    return missing;
}

PlistDict CatalogOf(const PlistArray& books)
{
    PlistDict catalog;
    catalog["Books"] = books;
    return catalog;
}

const PlistArray& CatalogBooks(const PlistDict& catalog)
{
    // at() throws when "Books" is absent, and the cast throws when it holds another type. The
    // reference lives only as long as the catalogue.
    return boost::any_cast<const PlistArray&>(catalog.at("Books"));
}

PlistDict BookEntryOf(const std::string& name, const std::string& path, const std::string& identifier)
{
    PlistDict entry;
    entry["Name"] = name;
    entry["Path"] = path;
    // An empty identifier gives an entry without the key, not one with an empty value.
    if (!identifier.empty())
        entry["Persistent ID"] = identifier;
    return entry;
}

std::string TextOf(const PlistValue& dict, const std::string& key)
{
    return boost::any_cast<const std::string&>(boost::any_cast<const PlistDict&>(dict).at(key));
}

void MakeEpub(const std::string& archive, const std::map<std::string, std::string>& files)
{
    TempFolder source;
    for (const auto& [path, bytes] : files) {
        // Paths may name subfolders, such as "OEBPS/a.xhtml", which must exist before the file is
        // written.
        MakeFolders(fs::path(source / path).parent_path().string());
        WriteFileBytes(source / path, bytes);
    }
    // 7z runs inside the source folder so that the archive stores relative names. A relative
    // archive path would be resolved there too, so callers pass a full one.
    const ToolRun run = RunProgramCapture(ProgramFolder() + "/7z", {"a", "-tzip", archive, "*"}, {}, source.path());
    if (run.exitCode != 0)
        throw std::runtime_error("7z could not make " + archive + ": " + run.output);
}

std::map<std::string, std::string> UnpackArchive(const std::string& archive, const std::string& parent)
{
    const std::string folder = parent + "/unpacked";
    // The folder name is fixed, so a second archive unpacked under the same parent would mix with
    // the first; -y keeps 7z from stopping to ask.
    const ToolRun run = RunProgramCapture(ProgramFolder() + "/7z", {"x", "-y", "-o" + folder, archive});
    if (run.exitCode != 0)
        throw std::runtime_error("7z could not unpack " + archive + ": " + run.output);
    return TreeSnapshot(folder);
}

std::string BackupNameAt(const std::string& fileName, std::time_t when)
{
    std::tm today{};
    // Local time, so the day changes at local midnight.
    localtime_r(&when, &today);
    char date[16];
    strftime(date, sizeof date, "%Y%m%d", &today);
    return std::string("Backup-") + date + "-" + fileName;
}

std::string BackupMadeBetween(const DeviceFixture& device, const std::string& folder, const std::string& fileName,
                              std::time_t start, std::time_t end)
{
    for (const std::time_t when : {start, end}) {
        const std::string path = device.devicePath(folder + "/" + BackupNameAt(fileName, when));
        if (FileExists(path))
            return path;
    }
    return "";
}

bool IsNewBookName(const std::string& name, const std::string& extension)
{
    // The first character that is no upper-case hex digit must be the dot at index 16, with
    // something after it. "00000000000000AA.pdf" passes and its extension compares as ".pdf", dot
    // included; "KEEP.pdf" fails at index 0.
    return name.size() > 17 && name.find_first_not_of("0123456789ABCDEF") == 16 && name[16] == '.' &&
           (extension.empty() || name.substr(16) == extension);
}

std::vector<std::string> NewBookNames(const DeviceFixture& device, const std::string& folder)
{
    std::vector<std::string> names;
    // Books that a test itself named with 16 hex digits are listed as well.
    for (const std::string& name : FolderNames(device.devicePath(folder)))
        if (IsNewBookName(name, ""))
            names.push_back(name);
    return names;
}

std::multiset<std::string> CataloguedTitles(const DeviceFixture& device)
{
    // A multiset, so two entries with the same title both show up in a comparison.
    std::multiset<std::string> titles;
    std::set<std::string> named;
    const PlistDict catalog = LoadDeviceCatalog(device, "/Books/Books.plist");
    for (const PlistValue& entry : CatalogBooks(catalog)) {
        titles.insert(TextOf(entry, "Name"));
        named.insert(TextOf(entry, "Path"));
        EXPECT_TRUE(FileExists(device.devicePath("/Books/" + TextOf(entry, "Path"))))
            << "an entry without its book: " << TextOf(entry, "Path");
    }
    // The reverse check: the loop above went from entries to books, this one goes from books to
    // entries. Other names, such as the catalogue and its backups, are passed over.
    for (const std::string& name : FolderNames(device.devicePath("/Books"))) {
        const std::string extension = fs::path(name).extension().string();
        if (extension == ".pdf" || extension == ".epub") {
            EXPECT_EQ(named.count(name), 1u) << "a book without its entry: " << name;
        }
    }
    EXPECT_EQ(PartialBookNames(device, "/Books"), std::vector<std::string>{});
    return titles;
}

std::vector<std::string> PartialBookNames(const DeviceFixture& device, const std::string& folder)
{
    const std::string partial = device.devicePath(folder + "/.bookferry-partial");
    if (!FileExists(partial))
        return {};
    const std::vector<std::string> names = FolderNames(partial);
    // An empty folder left behind still gives a non-empty result, so a comparison with an empty
    // list catches it.
    return names.empty() ? std::vector<std::string>{".bookferry-partial"} : names;
}

std::string DeviceLockFolder()
{
    return FileExists("/run/lock") ? "/run/lock" : "/tmp";
}

std::string DeviceLockPath(const std::string& serial)
{
    return DeviceLockFolder() + "/bookferry-" + serial + ".lock";
}

std::string UniqueSerial(const std::string& name)
{
    // The process id keeps test programs running at the same time apart; within one program, the
    // names must differ.
    return "TEST-" + name + "-" + std::to_string(getpid());
}

void GiveSerialNumber(const DeviceFixture& device, const std::string& serial)
{
    WriteFileBytes(device.root() + "/.device-info", "SerialNumber=" + serial + "\n");
}

// Opening creates the file if needed, and flock then waits until any other holder lets go. The
// mode is set again because the umask may have cut it at creation.
HeldDeviceLock::HeldDeviceLock(const std::string& serial)
    : path_(DeviceLockPath(serial)), fd_(open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644))
{
    // Readable by all, as bookferry makes it: a run of another user must open it too.
    if (fd_ < 0 || fchmod(fd_, 0644) != 0 || flock(fd_, LOCK_EX) != 0)
        throw std::runtime_error("cannot lock " + path_);
}

HeldDeviceLock::~HeldDeviceLock()
{
    // As a run leaves it: removed while still held. A run waiting for it then finds it gone and
    // makes it again.
    unlink(path_.c_str());
    // Closing the descriptor releases the lock.
    close(fd_);
}

std::string OpenToUnprivilegedRuns(const DeviceFixture& device, const std::string& localFolder,
                                   const std::string& book)
{
    // Creating, renaming and deleting need write permission on the folder, not on the files, so
    // only folders are opened. Folders below these keep their modes.
    for (const std::string& folder : {device.root(), device.devicePath("/Books"), device.devicePath("/Books/Purchases"),
                                      device.tempDir(), device.workDir(), localFolder})
        chmod(folder.c_str(), 0777);
    return WhyUnprivilegedCannotRead(
        {BookferryPath(), ProgramFolder() + "/quaylink.so", device.devicePath("/Books"), book});
}
