#include "book_archive.h"

#include "epub_packing.h"
#include "output.h"
#include "platform/local_files.h"

int PackBookArchive(const std::string& bookFolder, const std::string& workFolder, const std::string& localPath,
                    const std::string& devicePath)
{
    // A short name of our own beside the target: "<name>.zip" may be too long for the file system,
    // and the move stays within one file system.
    const std::string archive = workFolder + "/book.zip";
    if (ZipFolder(bookFolder, archive) == 0) {
        PrintError("Failed to pack '%s' into '%s'.\n", devicePath.c_str(), localPath.c_str());
        return 0;
    }
    if (RenameNoReplace(archive, localPath))
        return 1;
    PrintError("Failed to move '%s' to '%s', ErrorCode = %d.\n", devicePath.c_str(), localPath.c_str(),
               LastErrorCode());
    return 0;
}
