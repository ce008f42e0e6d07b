#include "catalog_local_files.h"

#include "output.h"
#include "plist/plist_xml_writer.h"
#include "temp_files.h"

std::string SaveCatalogCopy(const PlistDict& catalog)
{
    const std::string path = MakeTempFileName(".plist");
    if (SavePlistXml(path, catalog))
        return path;
    PrintWriteFailure(path);
    return "";
}

void PrintWriteFailure(const std::string& path)
{
    PrintError("Failed to write '%s' file.\n", path.c_str());
}
