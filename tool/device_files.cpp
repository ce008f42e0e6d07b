#include "device_files.h"

#include <cstdio>
#include <vector>

#include "device_listing.h"
#include "epub_packing.h"
#include "output.h"
#include "path_parts.h"
#include "platform/local_files.h"
#include "plugin/plugin_api.h"
#include "temp_files.h"
#include "text_encoding.h"

int DownloadIOSFile(const std::string& devicePath, const std::string& localPath)
{
    const int result = gPlugin.FsGetFile(devicePath.c_str(), localPath.c_str(), FS_COPYFLAGS_OVERWRITE, nullptr);
    // A file that was there before a failed copy is not the book.
    if (result == FS_FILE_OK && PathExists(localPath))
        return 1;
    DebugLog("[ERROR] Failed to download '%s' file, ErrorCode = %d.\n", devicePath.c_str(), result);
    return 0;
}

int GetIOSDir(const std::string& deviceFolder, const std::string& localFolder, int& count)
{
    std::vector<FsFindData> entries;
    if (!ListDeviceDir(deviceFolder, entries))
        return 0;
    MakeDir(localFolder);
    for (const FsFindData& entry : entries) {
        const std::string deviceChild = deviceFolder + "/" + entry.cFileName;
        const std::string localChild = localFolder + "/" + entry.cFileName;
        if (IsFolderEntry(entry)) {
            MakeDir(localChild);
            GetIOSDir(deviceChild, localChild, count);
        } else {
            const int result =
                gPlugin.FsGetFile(deviceChild.c_str(), localChild.c_str(), FS_COPYFLAGS_OVERWRITE, nullptr);
            printf("[%d] GetIOSFile: '%s'=>'%s', return %d\n", count, deviceChild.c_str(), localChild.c_str(), result);
        }
        ++count;
    }
    return 1;
}

int RemoveIOSDirContents(const std::string& deviceFolder, int& count)
{
    std::vector<FsFindData> entries;
    if (!ListDeviceDir(deviceFolder, entries))
        return 0;
    for (const FsFindData& entry : entries) {
        const std::string child = deviceFolder + "/" + entry.cFileName;
        if (IsFolderEntry(entry)) {
            RemoveIOSDirContents(child, count);
            const int result = gPlugin.FsRemoveDir(child.c_str());
            printf("[%d] RemoveIOSDir: '%s', return %d\n", count, child.c_str(), result);
        } else {
            const int result = gPlugin.FsDeleteFile(child.c_str());
            printf("[%d] RemoveIOSFile: '%s', return %d\n", count, child.c_str(), result);
        }
        ++count;
    }
    return 1;
}

int RemoveIOSDir(const std::string& deviceFolder, int& count)
{
    RemoveIOSDirContents(deviceFolder, count);
    const int result = gPlugin.FsRemoveDir(deviceFolder.c_str());
    printf("[%d] RemoveIOSDir: '%s', return %d\n", count, deviceFolder.c_str(), result);
    return result;
}

int PutIOSDir(const std::string& localFolder, const std::string& deviceFolder)
{
    if (gPlugin.FsMkDir(deviceFolder.c_str()) == 0)
        return 0;
    std::vector<LocalEntry> entries;
    if (!ListLocalDir(localFolder, entries))
        return 0;
    // The walk goes on past a failure, but the caller must learn that the copy is not whole.
    bool whole = true;
    for (const LocalEntry& entry : entries) {
        const std::string localChild = localFolder + "/" + entry.name;
        const std::string deviceChild = deviceFolder + "/" + entry.name;
        // Links are never followed: an unpacked archive may point anywhere.
        if (entry.isDirectory && entry.name[0] != '.') {
            if (PutIOSDir(localChild, deviceChild) == 0)
                whole = false;
        } else if (entry.isRegular) {
            if (gPlugin.FsPutFile(localChild.c_str(), deviceChild.c_str(), FS_COPYFLAGS_OVERWRITE) != FS_FILE_OK)
                whole = false;
        }
    }
    return whole ? 1 : 0;
}

namespace {

int GetEpubFromIOS(const std::string& devicePath, const std::string& localPath)
{
    const std::string workFolder = MakeTempFileName(".epub");
    if (workFolder.empty()) {
        printf("[ERROR] Failed to make a work folder for '%s'.\n", devicePath.c_str());
        return 0;
    }
    int count = 0;
    int result = GetIOSDir(devicePath, workFolder, count);
    printf("[Download File] \"%s\" = \"%s\", Download %d files from IOS\n", devicePath.c_str(), localPath.c_str(),
           count);
    const std::string archivePath = localPath + ".zip";
    // 7-Zip adds to an archive that is there: the book would be mixed into another.
    if (PathExists(archivePath)) {
        printf("[ERROR] '%s' is in the way of packing '%s'.\n", archivePath.c_str(), devicePath.c_str());
        result = 0;
    } else if (ZipFolder(workFolder, archivePath) == 0) {
        printf("[ERROR] Failed to pack '%s' into '%s'.\n", devicePath.c_str(), archivePath.c_str());
        result = 0;
    } else if (!RenameNoReplace(archivePath, localPath)) {
        printf("[ERROR] Failed to move '%s' to '%s', ErrorCode = %d.\n", archivePath.c_str(), localPath.c_str(),
               LastErrorCode());
        result = 0;
    }
    RemoveLocalDirTree(workFolder);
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
        printf("[ERROR] You must pass a full path for file downloading.\n");
        return 0;
    }
    if (EqualsNoCase(FileExtension(path), ".epub"))
        return GetEpubFromIOS(path, localPath);
    return DownloadIOSFile(path, localPath);
}
