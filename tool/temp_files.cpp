/*
 * Hands out temporary names and records each in one shared list, which the final cleanup walks to
 * delete the files.
 */
#include "temp_files.h"

#include <vector>

#include "output.h"
#include "platform/local_files.h"
#include "platform/private_temp_dir.h"

namespace {

std::vector<std::string> tempFiles;

void ReplaceExtension(std::string& path, const char* extension)
{
    // Without a '/', rfind gives npos and adding 1 wraps to 0, so the whole path counts as the
    // name.
    const size_t nameStart = path.rfind('/') + 1;
    const size_t dot = path.rfind('.');
    // A dot in a folder is left alone: "/a.b/c" with ".epub" becomes "/a.b/c.epub".
    if (dot != std::string::npos && dot >= nameStart)
        path.erase(dot);
    path += extension;
}

}  // namespace

std::string MakeTempFileName(const char* extension)
{
    TempNameFailure failure;
    std::string name = ReserveTempName("pdf", failure);
    if (name.empty()) {
        // Every later name would fail alike: the run's operations say what each could not do.
        static bool reported = false;
        if (!reported)
            PrintError("Failed to make a temporary file in '%s' folder, ErrorCode = %d.\n", failure.folder.c_str(),
                       failure.errorCode);
        reported = true;
        return name;
    }
    if (extension)
        ReplaceExtension(name, extension);
    // Recorded after the extension change, so cleanup deletes the name the caller got.
    tempFiles.push_back(name);
    return name;
}

void DeleteTempFiles()
{
    for (const std::string& name : tempFiles) {
        DebugLog("Delete temp file: '%s'\n", name.c_str());
        RemoveFile(name);
    }
    // Comes last, since files still inside would keep the folder.
    RemovePrivateTempDirIfEmpty();
}
