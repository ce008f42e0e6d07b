#include "catalog_download.h"

#include <boost/any.hpp>
#include <stdexcept>

#include "catalog_keeping.h"
#include "catalog_local_files.h"
#include "device_listing.h"
#include "output.h"
#include "platform/local_files.h"
#include "plist/plist_limits.h"
#include "plist/plist_load.h"
#include "plugin/plugin_api.h"
#include "temp_files.h"

std::string CatalogLoadFailure(const std::string& devicePath, std::string why)
{
    // The readers' texts may end in a blank, after a name that is missing.
    while (!why.empty() && why.back() == ' ')
        why.pop_back();
    return "Failed to load '" + devicePath + "' file: " + why;
}

int DownloadPList(const std::string& devicePath, PlistDict& catalog, CatalogDownload& download)
{
    // A run holds one catalogue at a time.
    FreeKeptCatalog();
    download.localCopy = MakeTempFileName(".plist");
    if (download.localCopy.empty()) {
        // The caller still tells a catalogue the device does not have from one it cannot copy.
        FsFindData listed;
        download.copyResult = FindDeviceEntry(devicePath, listed) ? FS_FILE_WRITEERROR : FS_FILE_NOTFOUND;
        return 0;
    }
    download.copyResult =
        gPlugin.FsGetFile(devicePath.c_str(), download.localCopy.c_str(), FS_COPYFLAGS_OVERWRITE, nullptr);
    if (download.copyResult == FS_FILE_WRITEERROR)
        PrintWriteFailure(download.localCopy);
    if (download.copyResult != FS_FILE_OK)
        return 0;
    if (!PathExists(download.localCopy)) {
        PrintError("Failed to download '%s' file, ErrorCode = %d.\n", devicePath.c_str(), 0);
        return 0;
    }
    // A copy that cannot be read goes at once: it may be as large as the readers refuse.
    try {
        LoadPlistFile(download.localCopy, catalog);
    } catch (const std::runtime_error& error) {
        RemoveFile(download.localCopy);
        throw std::runtime_error(CatalogLoadFailure(devicePath, error.what()));
    } catch (const boost::bad_any_cast&) {
        RemoveFile(download.localCopy);
        throw std::runtime_error(CatalogLoadFailure(devicePath, "its top value is not a dictionary"));
    }
    return 1;
}

int DownloadPList(const std::string& devicePath, PlistDict& catalog)
{
    CatalogDownload download;
    return DownloadPList(devicePath, catalog, download);
}

bool CatalogSizeWithinLimit(uint64_t size)
{
    return size <= static_cast<uint64_t>(kMaxPlistBytes);
}

bool CatalogSizeReadable(const std::string& devicePath, uint64_t size)
{
    if (CatalogSizeWithinLimit(size))
        return true;
    PrintError("%s.\n",
               CatalogLoadFailure(devicePath, "Plist: more than " + std::to_string(kMaxPlistBytes) + " bytes").c_str());
    return false;
}

bool ListedCatalogSizeReadable(const std::string& devicePath)
{
    FsFindData listed;
    return !FindDeviceEntry(devicePath, listed) || CatalogSizeReadable(devicePath, EntrySize(listed));
}
