#include "book_archive.h"

#include <cstdio>

#include "epub_packing.h"
#include "output.h"
#include "platform/local_files.h"

namespace {

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int MoveIntoPlace(const std::string& archive, const std::string& localPath, const std::string& devicePath)
{
    if (RenameNoReplace(archive, localPath))
        return 1;
    const int error = LastErrorCode();
    const std::string beside = localPath + ".zip";
    if (RenameNoReplace(archive, beside))
        PrintError("Failed to move '%s' to '%s', ErrorCode = %d.\n", beside.c_str(), localPath.c_str(), error);
    else if (LastErrorWasExistingTarget())
        PrintError("'%s' is in the way of packing '%s'.\n", beside.c_str(), devicePath.c_str());
    else
        PrintError("Failed to move '%s' to '%s', ErrorCode = %d.\n", archive.c_str(), localPath.c_str(), error);
    return 0;
}

}  // namespace

int PackBookArchive(const std::string& bookFolder, const std::string& localPath, const std::string& devicePath)
{
    // A short name of our own in the target's folder: "<name>.zip" may be too long for the file
    // system, 7-Zip would add to an archive already there, and the move stays within one file system.
    const std::string packFolder = MakeUniqueDir(FolderOf(localPath), ".bookferry-");
    const std::string archive = packFolder + "/book.zip";
    int result = 0;
    if (packFolder.empty() || ZipFolder(bookFolder, archive) == 0)
        PrintError("Failed to pack '%s' into '%s'.\n", devicePath.c_str(), localPath.c_str());
    else
        result = MoveIntoPlace(archive, localPath, devicePath);
    if (!packFolder.empty()) {
        RemoveFile(archive);
        RemoveDir(packFolder);
    }
    return result;
}
