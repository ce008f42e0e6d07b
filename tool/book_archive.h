// Packing a downloaded ePub folder into its archive at the target path, which is never replaced.
#pragma once

#include <string>

// Packs the book folder's contents into an archive at localPath; 1 when it is there. A target that
// is taken keeps the book beside it as localPath + ".zip" when that name is free. Prints its failures.
int PackBookArchive(const std::string& bookFolder, const std::string& localPath, const std::string& devicePath);
