#include "partial_books.h"

#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "catalog_download.h"
#include "catalog_entries.h"
#include "device_files.h"
#include "device_identity.h"
#include "device_listing.h"
#include "output.h"
#include "path_parts.h"
#include "platform/device_lock.h"
#include "plist/plist_limits.h"
#include "plugin/plugin_api.h"

namespace {

const std::string kPartialPrefix = ".bookferry-partial-";

struct CatalogedFolder {
    const char* folder;
    const char* catalogPath;
};

const CatalogedFolder kCatalogedFolders[] = {{"/Books", "/Books/Books.plist"},
                                             {"/Books/Purchases", "/Books/Purchases/Purchases.plist"}};

}  // namespace

bool IsPartialBookName(const std::string& name)
{
    return name.size() > kPartialPrefix.size() && name.compare(0, kPartialPrefix.size(), kPartialPrefix) == 0;
}

namespace {

// The file names the catalogue holds; false when it is on the device but cannot be read.
bool CatalogedNames(const std::string& catalogPath, std::unordered_set<std::string>& names)
{
    PlistDict catalog;
    CatalogDownload download;
    try {
        if (!DownloadPList(catalogPath, catalog, download))
            return download.copyResult == FS_FILE_NOTFOUND;
        for (const auto& [path, entry] : IndexBooksByPath(catalog))
            names.insert(path);
        return true;
    } catch (...) {
        return false;
    }
}

void SetRightFolder(const CatalogedFolder& cataloged)
{
    std::vector<FsFindData> entries;
    if (!ListDeviceDir(cataloged.folder, entries))
        return;
    std::unordered_set<std::string> present;
    std::vector<const FsFindData*> partial;
    const std::string catalogName = FileName(cataloged.catalogPath);
    bool catalogReadable = true;
    for (const FsFindData& entry : entries) {
        present.insert(entry.cFileName);
        if (IsPartialBookName(entry.cFileName))
            partial.push_back(&entry);
        if (catalogName == entry.cFileName)
            catalogReadable = EntrySize(entry) <= static_cast<uint64_t>(kMaxPlistBytes);
    }
    std::unordered_set<std::string> catalogedNames;
    if (partial.empty() || !catalogReadable || !CatalogedNames(cataloged.catalogPath, catalogedNames))
        return;
    for (const FsFindData* entry : partial) {
        const std::string path = std::string(cataloged.folder) + "/" + entry->cFileName;
        const std::string name = std::string(entry->cFileName).substr(kPartialPrefix.size());
        const std::string bookPath = std::string(cataloged.folder) + "/" + name;
        if (catalogedNames.count(name) != 0 && present.count(name) == 0 && NameBook(path, bookPath)) {
            DebugLog("[INFO] '%s' was whole and catalogued when its run stopped: named '%s'.\n", path.c_str(),
                     bookPath.c_str());
        } else {
            const bool removed = RemoveQuietly(path, IsFolderEntry(*entry) && !IsLinkEntry(*entry));
            DebugLog("[INFO] '%s' was left by a run that stopped: %s.\n", path.c_str(),
                     removed ? "removed" : "cannot be removed");
        }
    }
}

}  // namespace

std::string PartialBookPath(const std::string& devicePath)
{
    const size_t slash = devicePath.rfind('/');
    return devicePath.substr(0, slash + 1) + kPartialPrefix + devicePath.substr(slash + 1);
}

bool NameBook(const std::string& partialPath, const std::string& devicePath)
{
    return gPlugin.FsRenMovFile(partialPath.c_str(), devicePath.c_str(), 1, 0, nullptr) == FS_FILE_OK;
}

void SetRightStoppedRuns()
{
    for (const CatalogedFolder& cataloged : kCatalogedFolders)
        SetRightFolder(cataloged);
}

bool SetRightStoppedRunsIfDeviceFree()
{
    const DeviceLock lock(DeviceSerialNumber(), DeviceLock::Wait::Not);
    if (!lock.held())
        return false;
    SetRightStoppedRuns();
    return true;
}
