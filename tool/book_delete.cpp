#include "book_delete.h"

#include <cstdio>

#include "catalog_backup.h"
#include "catalog_download.h"
#include "catalog_entries.h"
#include "catalog_keeping.h"
#include "catalog_local_files.h"
#include "device_files.h"
#include "device_listing.h"
#include "output.h"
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

// Removes the book itself; true when it is gone. count: the entries of an ePub folder removed.
bool RemoveBook(const std::string& path, bool isEpub, int& count)
{
    const bool removed = isEpub ? RemoveIOSDir(path, count) != 0 : gPlugin.FsDeleteFile(path.c_str()) != 0;
    if (!removed)
        PrintError("Failed to delete '%s' file.\n", path.c_str());
    return removed;
}

// A PDF or an ePub: the catalogue first, then the book. Returns 1 when both the entry and the
// book went, 0 otherwise.
int DeleteCatalogedBook(const std::string& path, bool isEpub, int& count)
{
    // A path that names no book (a mistyped one, one the device refuses) must not cost the
    // catalogue the entry of the file name it ends in.
    FsFindData book;
    if (!FindDeviceEntry(path, book)) {
        PrintError("Failed to delete '%s' file.\n", path.c_str());
        return 0;
    }
    CatalogRemoval removal;
    if (!PrepareCatalogRemoval(path, removal))
        return 0;
    const int catalogResult = DeleteBookFromCatalog(removal);
    // An entry that could not be taken off the device keeps its book.
    if (removal.entryFound && catalogResult == 0)
        return 0;
    return RemoveBook(path, isEpub, count) ? catalogResult : 0;
}

}  // namespace

int DeleteIOSFile(const std::string& devicePath)
{
    if (devicePath.empty())
        return 0;
    std::string path = devicePath;
    ReplaceAll(path, "\\", "/");
    if (path[0] != '/') {
        PrintError("You must pass a full path to delete a file from IOS.\n");
        return 0;
    }
    const std::string extension = FileExtension(path);
    int count = 0;
    int result = 0;
    if (EqualsNoCase(extension, ".pdf")) {
        result = DeleteCatalogedBook(path, false, count);
        PrintLine("Delete IOS File: '%s', return %d\n", path.c_str(), result);
    } else if (EqualsNoCase(extension, ".epub")) {
        result = DeleteCatalogedBook(path, true, count);
        PrintLine("Delete IOS File: '%s', return %d, deleted %d files.\n", path.c_str(), result, count);
    } else {
        result = RemoveBook(path, false, count) ? 1 : 0;
        PrintLine("Delete IOS File: '%s', return %d\n", path.c_str(), result);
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
        PrintError("Failed to load '%s' file.\n", removal.catalogPath.c_str());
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
    PrintLine("Delete '%s' from '%s' file, return %d\n", removal.fileName.c_str(), removal.catalogPath.c_str(), result);
    return result;
}

int DeleteBookFromPList(const CatalogRemoval& removal)
{
    if (!removal.loaded)
        return 0;
    if (!removal.entryFound) {
        PrintLine("DeleteBookFromPList1: '%s', return %d\n", removal.fileName.c_str(), 0);
        return 0;
    }
    PrintLine("DeleteBookFromPList2: '%s', return %d\n", removal.fileName.c_str(), 1);
    BackupIOSFile(removal.catalogPath, removal.catalogCopy, BackupNeed::Wanted);
    const int result =
        gPlugin.FsPutFile(removal.editedCopy.c_str(), removal.catalogPath.c_str(), FS_COPYFLAGS_OVERWRITE);
    PrintLine("PutFileToIOS: '%s', return %d\n", removal.catalogPath.c_str(), result);
    if (result != FS_FILE_OK) {
        PrintError("Failed to upload '%s' file, ErrorCode = %d.\n", removal.catalogPath.c_str(), result);
        return 0;
    }
    return 1;
}
