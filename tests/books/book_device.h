// Books and catalogues on a stand-in device folder, and what bookferry says about them.
#pragma once

#include <ctime>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "plist/plist_value.h"
#include "tool_run.h"

// One line of the book list: "[identifier]\t[size]\t[device path]\tname".
struct BookLine {
    std::string identifier;
    std::string size;
    std::string devicePath;
    std::string name;
};
bool operator==(const BookLine& a, const BookLine& b);
bool operator<(const BookLine& a, const BookLine& b);
std::ostream& operator<<(std::ostream& out, const BookLine& line);

// The lines of a text, without their LF or CR LF ends.
std::vector<std::string> TextLines(const std::string& text);
bool HasLine(const std::string& output, const std::string& line);
std::vector<BookLine> ParseBookLines(const std::string& text);
// The fields of a line split at every tab, as the window reads a list line.
std::vector<std::string> SplitAtTabs(const std::string& line);

PlistDict LoadDeviceCatalog(const DeviceFixture& device, const std::string& devicePath);
void SaveDeviceCatalog(const DeviceFixture& device, const std::string& devicePath, const PlistDict& catalog);
PlistDict CatalogOf(const PlistArray& books);
const PlistArray& CatalogBooks(const PlistDict& catalog);
PlistDict BookEntryOf(const std::string& name, const std::string& path, const std::string& identifier);
std::string TextOf(const PlistValue& dict, const std::string& key);

// Three catalogued books for the tests of failed runs: the PDF "/Books/00000000000000AA.pdf"
// ("PDF"), the ePub "/Books/00000000000000BB.epub" of a mimetype and two chapters in OEBPS
// ("ePub"), and "/Books/KEEP.pdf" ("Keep").
void PutThreeBooks(const DeviceFixture& device);
// The device paths that entries of "/Books/Books.plist" name while no book is there.
std::vector<std::string> EntriesWithoutBooks(const DeviceFixture& device);

// A zip archive made by 7z from files given as relative path -> bytes.
void MakeEpub(const std::string& archive, const std::map<std::string, std::string>& files);
// Unpacks an archive into a fresh folder under parent and gives its files as TreeSnapshot does.
std::map<std::string, std::string> UnpackArchive(const std::string& archive, const std::string& parent);

// The folder where bookferry keeps the devices' locks, and the lock file of a device's serial number.
std::string DeviceLockFolder();
std::string DeviceLockPath(const std::string& serial);
// A serial number that no other test shares, made of the name given and the test program's id.
std::string UniqueSerial(const std::string& name);
// Gives a device folder that serial number, in its `.device-info`.
void GiveSerialNumber(const DeviceFixture& device, const std::string& serial);

// Holds a device's lock for as long as it lives, as a run would, so that runs on that device
// wait; the programs a test starts do not inherit it.
class HeldDeviceLock {
public:
    explicit HeldDeviceLock(const std::string& serial);
    ~HeldDeviceLock();
    HeldDeviceLock(const HeldDeviceLock&) = delete;
    HeldDeviceLock& operator=(const HeldDeviceLock&) = delete;

private:
    std::string path_;
    int fd_;
};

// The name of a backup of the catalogue named fileName made at the given time:
// "Backup-YYYYMMDD-" + fileName.
std::string BackupNameAt(const std::string& fileName, std::time_t when);
// The local path of the backup of fileName in a device folder made by a run between start and
// end, named for the day at either end (a run may cross midnight); "" when there is none.
std::string BackupMadeBetween(const DeviceFixture& device, const std::string& folder, const std::string& fileName,
                              std::time_t start, std::time_t end);

// A name made for a new book: 16 upper-case hex digits + the extension (any when it is "").
bool IsNewBookName(const std::string& name, const std::string& extension);
// The names in a device folder that look like a new book.
std::vector<std::string> NewBookNames(const DeviceFixture& device, const std::string& folder);
// The titles the catalogue of /Books holds, once the test has checked that every entry names a
// book there and every book there (a name ending in ".pdf" or ".epub") has its entry, and that
// nothing is left part-way.
std::multiset<std::string> CataloguedTitles(const DeviceFixture& device);
// What a device folder holds of books copied or moved aside part-way: the names in its
// ".bookferry-partial" folder, or that folder's own name when it is left empty.
std::vector<std::string> PartialBookNames(const DeviceFixture& device, const std::string& folder);

// Opens the device's folders and the local folder to every user, so that runs of "nobody" may
// change the device; "" when such a run can then reach bookferry, its plug-in and the book, else
// why not, for the test to skip with.
std::string OpenToUnprivilegedRuns(const DeviceFixture& device, const std::string& localFolder,
                                   const std::string& book);
