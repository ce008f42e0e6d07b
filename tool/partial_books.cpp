/*
 * Keeps unfinished books in a hidden folder beside their final place, and clears up what stopped
 * runs left there. A transfer uses PartialFolder, PartialBookPath and NameBook; the clearing up
 * lists each partial folder, reads the matching catalogue only if something is there, and then
 * names, hands on as a backup, or removes each entry. SetRightStoppedRuns expects the device's
 * lock to be held already, while SetRightStoppedRunsIfDeviceFree takes it itself.
 */
#include "partial_books.h"

#include <unordered_set>
#include <vector>

#include "catalog_backup.h"
#include "catalog_download.h"
#include "catalog_entries.h"
#include "device_files.h"
#include "device_identity.h"
#include "device_listing.h"
#include "output.h"
#include "path_parts.h"
#include "platform/device_lock.h"
#include "plugin/plugin_api.h"

namespace {

const char kPartialFolder[] = ".bookferry-partial";

struct CatalogedFolder {
    const char* folder;
    const char* catalogPath;
};

const CatalogedFolder kCatalogedFolders[] = {{"/Books", "/Books/Books.plist"},
                                             {"/Books/Purchases", "/Books/Purchases/Purchases.plist"}};

// "/Books/a.epub" gives "/Books/.bookferry-partial". The partial folder lies inside the book's own
// folder, so each catalogued folder has its own.
std::string PartialFolderOf(const std::string& devicePath)
{
    return devicePath.substr(0, devicePath.rfind('/') + 1) + kPartialFolder;
}

// The file names the catalogue holds, and its copy as the device holds it ("" when the device has
// none); false when it is on the device but cannot be read.
bool ReadCatalog(const std::string& catalogPath, std::unordered_set<std::string>& names, std::string& copy)
{
    // One too large to read stays uncopied, and what it would decide is left as it is: the run's
    // operation says why.
    FsFindData listed;
    if (FindDeviceEntry(catalogPath, listed) && !CatalogSizeWithinLimit(EntrySize(listed)))
        return false;
    PlistDict catalog;
    CatalogDownload download;
    try {
        // A catalogue missing from the device counts as read, with no names: nothing is then named
        // as a book. Other download failures return false, so that no entry is judged without its
        // catalogue.
        if (!DownloadPList(catalogPath, catalog, download))
            return download.copyResult == FS_FILE_NOTFOUND;
        for (const auto& [path, entry] : IndexBooksByPath(catalog))
            names.insert(path);
        copy = download.localCopy;
        return true;
    } catch (...) {
        // Whatever was thrown, the caller then leaves the folder alone, so names gathered before
        // the throw are not used.
        return false;
    }
}

void SetRightFolder(const CatalogedFolder& cataloged)
{
    const std::string partialFolder = std::string(cataloged.folder) + "/" + kPartialFolder;
    std::vector<FsFindData> partial;
    std::unordered_set<std::string> catalogedNames;
    std::string catalogCopy;
    // An empty partial folder skips the catalogue download but still reaches the removal at the
    // end.
    if (!ListDeviceDir(partialFolder, partial) ||
        (!partial.empty() && !ReadCatalog(cataloged.catalogPath, catalogedNames, catalogCopy)))
        return;
    for (const FsFindData& entry : partial) {
        const std::string path = partialFolder + "/" + entry.cFileName;
        const std::string bookPath = std::string(cataloged.folder) + "/" + entry.cFileName;
        // A link is not a file here, so it can never be taken for a waiting backup.
        const bool isFile = !IsFolderEntry(entry) && !IsLinkEntry(entry);
        // Naming never replaces: a book already under that name keeps it.
        if (catalogedNames.count(entry.cFileName) != 0 && NameBook(path, bookPath)) {
            DebugLog("[INFO] '%s' was whole and catalogued when its run stopped: named '%s'.\n", path.c_str(),
                     bookPath.c_str());
        } else if (isFile && IsBackupOf(bookPath, cataloged.catalogPath)) {
            SetRightWaitingBackup(bookPath, EntrySize(entry), catalogCopy);
        } else {
            // Also reached by a catalogued entry that could not be named, for instance because a
            // book has that name, unless it is a backup. A link to a folder is removed as a link,
            // not as a folder.
            const bool removed = RemoveQuietly(path, IsFolderEntry(entry) && !IsLinkEntry(entry));
            DebugLog("[INFO] '%s' was left by a run that stopped: %s.\n", path.c_str(),
                     removed ? "removed" : "cannot be removed");
        }
    }
    // The result is not looked at, since an entry that could not be removed may still be inside.
    gPlugin.FsRemoveDir(partialFolder.c_str());
}

}  // namespace

std::string PartialBookPath(const std::string& devicePath)
{
    return PartialFolderOf(devicePath) + "/" + FileName(devicePath);
}

// path_ must stay declared before made_, whose initializer makes the folder from it.
PartialFolder::PartialFolder(const std::string& devicePath)
    : path_(PartialFolderOf(devicePath)), made_(gPlugin.FsMkDir(path_.c_str()) != 0)
{
}

PartialFolder::~PartialFolder()
{
    // A folder this object did not make is left alone.
    if (made_)
        gPlugin.FsRemoveDir(path_.c_str());
}

bool IsPartialFolderName(const std::string& name)
{
    return name == kPartialFolder;
}

bool NameBook(const std::string& partialPath, const std::string& devicePath)
{
    // The 1 asks for a move and the 0 forbids overwriting, so a taken name makes this fail instead
    // of replacing the book.
    return gPlugin.FsRenMovFile(partialPath.c_str(), devicePath.c_str(), 1, 0, nullptr) == FS_FILE_OK;
}

void SetRightStoppedRuns()
{
    for (const CatalogedFolder& cataloged : kCatalogedFolders)
        SetRightFolder(cataloged);
}

bool SetRightStoppedRunsIfDeviceFree()
{
    // Without it, the run cannot tell which lock guards the device.
    const std::string serialNumber = DeviceSerialNumber();
    if (serialNumber.empty())
        return false;
    // Lives until the function returns, so the lock covers the whole clearing up. With Wait::Not,
    // a busy lock gives up at once instead of delaying the caller.
    const DeviceLock lock(serialNumber, DeviceLock::Wait::Not);
    if (!lock.held())
        return false;
    SetRightStoppedRuns();
    return true;
}
