// The -list operation: one line per catalogued book on the console and in the -logfile file.
#pragma once

#include <cstdint>
#include <string>

#include "plist/plist_value.h"

// Downloads the folder's catalogue and lists every device entry of the folder that has an entry in
// it; returns how many, 0 when the catalogue could not be downloaded or was too large to read. A
// catalogue that cannot be read throws.
int ListCatalog(const std::string& folder, const std::string& catalogPath, PlistDict& catalog, bool countEpubSizes);

// Decimal text with "," between groups of three digits: 1048576 gives "1,048,576".
std::string FormatThousands(int64_t value);
