#include "book_delete.h"

#include <cstdio>

#include "catalog.h"
#include "catalog_backup.h"
#include "device_files.h"
#include "path_parts.h"
#include "plist/plist_xml_writer.h"
#include "plugin/plugin_api.h"
#include "temp_files.h"
#include "text_encoding.h"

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
    if (EqualsNoCase(extension, ".pdf")) {
        result = gPlugin.FsDeleteFile(path.c_str());
        if (result)
            result = DeleteBookFromCatalog(path);
        printf("Delete IOS File: '%s', return %d\n", path.c_str(), result);
    } else if (EqualsNoCase(extension, ".epub")) {
        int count = 0;
        result = RemoveIOSDir(path, count);
        if (result)
            result = DeleteBookFromCatalog(path);
        printf("Delete IOS File: '%s', return %d, deleted %d files.\n", path.c_str(), result, count);
    } else {
        result = gPlugin.FsDeleteFile(path.c_str());
        printf("Delete IOS File: '%s', return %d\n", path.c_str(), result);
    }
    return result;
}

int DeleteBookFromCatalog(const std::string& devicePath)
{
    if (devicePath.empty())
        return 0;
    std::string catalogPath;
    if (devicePath.find("/Books/Purchases/") != std::string::npos)
        catalogPath = "/Books/Purchases/Purchases.plist";
    else if (devicePath.find("/Books/") != std::string::npos)
        catalogPath = "/Books/Books.plist";
    else
        return 0;
    const std::string fileName = FileName(devicePath);
    if (fileName.empty())
        return 0;
    const int result = DeleteBookFromPList(catalogPath, fileName);
    printf("Delete '%s' from '%s' file, return %d\n", fileName.c_str(), catalogPath.c_str(), result);
    return result;
}

int DeleteBookFromPList(const std::string& catalogPath, const std::string& fileName)
{
    PlistDict catalog;
    if (!DownloadPList(catalogPath, catalog))
        return 0;
    if (!RemoveBookByPath(catalog, fileName)) {
        printf("DeleteBookFromPList1: '%s', return %d\n", fileName.c_str(), 0);
        return 0;
    }
    printf("DeleteBookFromPList2: '%s', return %d\n", fileName.c_str(), 1);
    const std::string catalogCopy = MakeTempFileName(".plist");
    SavePlistXml(catalogCopy, catalog);
    BackupIOSFile(catalogPath);
    const int result = gPlugin.FsPutFile(catalogCopy.c_str(), catalogPath.c_str(), FS_COPYFLAGS_OVERWRITE);
    printf("PutFileToIOS: '%s', return %d\n", catalogPath.c_str(), result);
    return 1;
}
