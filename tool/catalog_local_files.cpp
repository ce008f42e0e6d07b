#include "catalog_local_files.h"

#include <filesystem>

#include "output.h"
#include "plist/plist_limits.h"
#include "plist/plist_xml_writer.h"
#include "temp_files.h"

std::string SaveCatalogCopy(const PlistDict& catalog, const std::string& devicePath)
{
    const std::string path = MakeTempFileName(".plist");
    if (path.empty())
        return "";
    if (!SavePlistXml(path, catalog)) {
        PrintWriteFailure(path);
        return "";
    }
    // The writer's layout may take more room than the device's: a binary catalogue comes out more
    // than twice its size.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > static_cast<uintmax_t>(kMaxPlistBytes)) {
        PrintError("Failed to upload '%s' file: it would hold more than %lld bytes.\n", devicePath.c_str(),
                   static_cast<long long>(kMaxPlistBytes));
        return "";
    }
    return path;
}

void PrintWriteFailure(const std::string& path)
{
    PrintError("Failed to write '%s' file.\n", path.c_str());
}
