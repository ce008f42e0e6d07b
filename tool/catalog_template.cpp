/*
 * Holds the empty catalogue as fixed text, writes it to a file, and fills an empty catalogue in
 * memory by loading such a file through the ordinary plist reader.
 */
#include "catalog_template.h"

#include <cstdio>

#include "catalog_local_files.h"
#include "plist/plist_load.h"
#include "temp_files.h"

namespace {

const char EMPTY_CATALOG[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
    "<plist version=\"1.0\">\r\n"
    "<dict>\r\n"
    "<key>Books</key>\r\n"
    "\t<array>\r\n"
    "\t</array>\r\n"
    "</dict>\r\n"
    "</plist>\r\n";

}  // namespace

int EnsureCatalog(PlistDict& catalog)
{
    if (!catalog.empty())
        return 1;
    const std::string templatePath = MakeTempFileName(".plist");
    if (templatePath.empty())
        return 0;
    if (!WriteEmptyCatalog(templatePath)) {
        PrintWriteFailure(templatePath);
        return 0;
    }
    // The loaded dictionary has the one key "Books" with an empty array, so it counts as not empty
    // and AddBookToCatalog finds its array.
    LoadPlistFile(templatePath, catalog);
    return catalog.empty() ? 0 : 1;
}

int WriteEmptyCatalog(const std::string& path)
{
    if (path.empty())
        return 0;
    // Binary mode keeps the template's CR LF as written, where text mode on Windows would add a
    // second CR.
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    const bool written = fputs(EMPTY_CATALOG, file) >= 0 && fflush(file) == 0;
    // fclose stands first so that the file is closed even when the writing failed.
    return fclose(file) == 0 && written ? 1 : 0;
}
