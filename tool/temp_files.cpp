#include "temp_files.h"

#include <vector>

#include "output.h"
#include "platform/local_files.h"
#include "platform/private_temp_dir.h"

namespace {

std::vector<std::string> tempFiles;

void ReplaceExtension(std::string& path, const char* extension)
{
    const size_t nameStart = path.rfind('/') + 1;
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot >= nameStart)
        path.erase(dot);
    path += extension;
}

}  // namespace

std::string MakeTempFileName(const char* extension)
{
    std::string name = ReserveTempName("pdf");
    if (name.empty())
        return name;
    if (extension)
        ReplaceExtension(name, extension);
    tempFiles.push_back(name);
    return name;
}

void DeleteTempFiles()
{
    for (const std::string& name : tempFiles) {
        DebugLog("Delete temp file: '%s'\n", name.c_str());
        RemoveFile(name);
    }
    RemovePrivateTempDirIfEmpty();
}
