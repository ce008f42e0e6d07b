#include "book_delete.h"

#include <cstdio>

#include "catalog_backup.h"
#include "catalog_download.h"
#include "catalog_entries.h"
#include "catalog_keeping.h"
#include "catalog_local_files.h"
#include "device_files.h"
#include "path_parts.h"
#include "plugin/plugin_api.h"
#include "text_encoding.h"

namespace {

std::string CatalogOfFolder(const std::string& devicePath)
{
    if (devicePath.find("/Books/Purchases/") != std::string::npos)
        return "/Books/Purchases/Purchases.plist";
    if (devicePath.find("/Books/") != std::string::npos)
        return "/Books/Books.plist";
    return "";
}

}  // namespace

int DeleteIOSFile(const std::string& devicePath)
{
    if (devicePath.empty())
        return 0;
    std::string path = devicePath;
    ReplaceAll(path, "\\", "/");
    if (path[0] != '/') {
        printf("[ERROR] You must pass a full path to delete a file from IOS.\n");
        return 0;
    }
    const std::string extension = FileExtension(path);
    int result = 0;
    CatalogRemoval removal;
    if (EqualsNoCase(extension, ".pdf")) {
        if (PrepareCatalogRemoval(path, removal)) {
            result = gPlugin.FsDeleteFile(path.c_str());
            if (result)
                result = DeleteBookFromCatalog(removal);
        }
        printf("Delete IOS File: '%s', return %d\n", path.c_str(), result);
    } else if (EqualsNoCase(extension, ".epub")) {
        int count = 0;
        if (PrepareCatalogRemoval(path, removal)) {
            result = RemoveIOSDir(path, count);
            if (result)
                result = DeleteBookFromCatalog(removal);
        }
        printf("Delete IOS File: '%s', return %d, deleted %d files.\n", path.c_str(), result, count);
    } else {
        result = gPlugin.FsDeleteFile(path.c_str());
        printf("Delete IOS File: '%s', return %d\n", path.c_str(), result);
    }
    return result;
}

bool PrepareCatalogRemoval(const std::string& devicePath, CatalogRemoval& removal)
{
    removal.catalogPath = CatalogOfFolder(devicePath);
    removal.fileName = FileName(devicePath);
    if (removal.catalogPath.empty() || removal.fileName.empty())
        return true;
    PlistDict catalog;
    CatalogDownload download;
    removal.loaded = DownloadPList(removal.catalogPath, catalog, download) != 0;
    // A device without the catalogue lists no entry that the book could leave behind.
    if (!removal.loaded && download.copyResult == FS_FILE_NOTFOUND)
        return true;
    if (!removal.loaded) {
        printf("[ERROR] Failed to load '%s' file.\n", removal.catalogPath.c_str());
        return false;
    }
    removal.catalogCopy = download.localCopy;
    removal.entryFound = RemoveBookByPath(catalog, removal.fileName) != 0;
    if (!removal.entryFound)
        return true;
    removal.editedCopy = SaveCatalogCopy(catalog);
    KeepCatalogUntilExit(catalog);
    return !removal.editedCopy.empty();
}

int DeleteBookFromCatalog(const CatalogRemoval& removal)
{
    if (removal.catalogPath.empty() || removal.fileName.empty())
        return 0;
    const int result = DeleteBookFromPList(removal);
    printf("Delete '%s' from '%s' file, return %d\n", removal.fileName.c_str(), removal.catalogPath.c_str(), result);
    return result;
}

int DeleteBookFromPList(const CatalogRemoval& removal)
{
    if (!removal.loaded)
        return 0;
    if (!removal.entryFound) {
        printf("DeleteBookFromPList1: '%s', return %d\n", removal.fileName.c_str(), 0);
        return 0;
    }
    printf("DeleteBookFromPList2: '%s', return %d\n", removal.fileName.c_str(), 1);
    // The book is gone already: its entry goes even when no backup can be made.
    BackupIOSFile(removal.catalogPath, removal.catalogCopy);
    const int result =
        gPlugin.FsPutFile(removal.editedCopy.c_str(), removal.catalogPath.c_str(), FS_COPYFLAGS_OVERWRITE);
    printf("PutFileToIOS: '%s', return %d\n", removal.catalogPath.c_str(), result);
    if (result != FS_FILE_OK) {
        printf("[ERROR] Failed to upload '%s' file, ErrorCode = %d.\n", removal.catalogPath.c_str(), result);
        return 0;
    }
    return 1;
}
