#include "catalog_download.h"

#include "catalog_local_files.h"
#include "output.h"
#include "platform/local_files.h"
#include "plist/plist_load.h"
#include "plugin/plugin_api.h"
#include "temp_files.h"

int DownloadPList(const std::string& devicePath, PlistDict& catalog, CatalogDownload& download)
{
    download.localCopy = MakeTempFileName(".plist");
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
    LoadPlistFile(download.localCopy, catalog);
    return 1;
}

int DownloadPList(const std::string& devicePath, PlistDict& catalog)
{
    CatalogDownload download;
    return DownloadPList(devicePath, catalog, download);
}
