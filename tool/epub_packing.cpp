#include "epub_packing.h"

#include "platform/local_files.h"
#include "platform/program_dir.h"
#include "platform/run_program.h"
#include "temp_files.h"

namespace {

// 7-Zip must stand beside bookferry; "" when it does not.
std::string SevenZipPath()
{
    const std::string path = ProgramDir() + "7z";
    return PathExists(path) ? path : "";
}

bool IsEmptyFolder(const std::string& folder)
{
    std::vector<LocalEntry> entries;
    return ListLocalDir(folder, entries) && entries.empty();
}

}  // namespace

int ZipFolder(const std::string& folder, const std::string& archivePath)
{
    const std::string sevenZip = SevenZipPath();
    if (sevenZip.empty())
        return 0;
    const bool archiveWasThere = PathExists(archivePath);
    // "/*" makes the archive hold the folder's contents, not the folder itself.
    const int exitCode = RunProgram({sevenZip, "a", "-aoa", "-tzip", archivePath, folder + "/*"});
    if (exitCode == 0 && PathExists(archivePath))
        return 1;
    // A half-made archive is no book; one that was there before is the user's.
    if (!archiveWasThere)
        RemoveFile(archivePath);
    return 0;
}

int UnzipToTemp(const std::string& epubPath, std::string& workFolder)
{
    const std::string sevenZip = SevenZipPath();
    if (sevenZip.empty())
        return 0;
    workFolder = MakeTempFileName(".epub");
    if (workFolder.empty())
        return 0;
    // -spd: a "*" or "?" in a book's name must not pull other archives into the book.
    const int exitCode = RunProgram({sevenZip, "x", "-y", "-spd", "-o" + workFolder, epubPath});
    if (exitCode == 0 && IsDirectory(workFolder) && !IsEmptyFolder(workFolder))
        return 1;
    // 7-Zip stops a damaged archive part-way, and an empty one unpacks nothing: no book to upload.
    RemoveTree(workFolder);
    return 0;
}
