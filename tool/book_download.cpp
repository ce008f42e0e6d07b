#include "book_download.h"

#include "book_archive.h"
#include "device_files.h"
#include "device_listing.h"
#include "local_dir_removal.h"
#include "output.h"
#include "path_parts.h"
#include "platform/local_files.h"
#include "platform/work_folders.h"
#include "plugin/plugin_api.h"
#include "temp_files.h"
#include "text_encoding.h"

int DownloadIOSFile(const std::string& devicePath, const std::string& localPath, const std::string& workFolder)
{
    const std::string copy = workFolder + "/book" + FileExtension(localPath);
    const int result = gPlugin.FsGetFile(devicePath.c_str(), copy.c_str(), FS_COPYFLAGS_OVERWRITE, nullptr);
    // A file that was there before a failed copy is not the book.
    if (result != FS_FILE_OK || !PathExists(copy)) {
        PrintError("Failed to download '%s' file, ErrorCode = %d.\n", devicePath.c_str(), result);
        return 0;
    }
    if (RenameNoReplace(copy, localPath))
        return 1;
    PrintError("Failed to move '%s' to '%s', ErrorCode = %d.\n", devicePath.c_str(), localPath.c_str(),
               LastErrorCode());
    return 0;
}

namespace {

int GetEpubFromIOS(const std::string& devicePath, const std::string& localPath, const std::string& workFolder)
{
    const std::string bookFolder = MakeTempFileName(".epub");
    if (bookFolder.empty()) {
        PrintError("Failed to make a work folder for '%s'.\n", devicePath.c_str());
        return 0;
    }
    int count = 0;
    // A book that is itself a link may lead to any folder of the device.
    const int copied = IsDeviceLink(devicePath) ? 0 : GetIOSDir(devicePath, bookFolder, count);
    PrintLine("[Download File] \"%s\" = \"%s\", Download %d files from IOS\n", devicePath.c_str(), localPath.c_str(),
              count);
    int result = 0;
    // An archive that lacks a chapter would pass for the whole book.
    if (copied == 0)
        PrintError("Failed to download '%s' file.\n", devicePath.c_str());
    else
        result = PackBookArchive(bookFolder, workFolder, localPath, devicePath);
    RemoveLocalDirTree(bookFolder);
    return result;
}

}  // namespace

int GetFileFromIOS(const std::string& devicePath, const std::string& localPath)
{
    if (devicePath.empty())
        return 0;
    std::string path = devicePath;
    ReplaceAll(path, "\\", "/");
    if (path[0] != '/') {
        PrintError("You must pass a full path for file downloading.\n");
        return 0;
    }
    // Checked again when the copy takes the name: a file may appear there while the book is copied.
    if (PathExists(localPath)) {
        PrintError("Failed to download '%s' file: '%s' exists already.\n", path.c_str(), localPath.c_str());
        return 0;
    }
    const LockedWorkFolder workFolder(FileFolder(localPath), ".bookferry-");
    if (workFolder.path().empty()) {
        PrintError("Failed to download '%s' file, ErrorCode = %d.\n", path.c_str(), FS_FILE_WRITEERROR);
        return 0;
    }
    if (EqualsNoCase(FileExtension(path), ".epub"))
        return GetEpubFromIOS(path, localPath, workFolder.path());
    return DownloadIOSFile(path, localPath, workFolder.path());
}
