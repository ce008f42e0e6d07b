// Packing a downloaded ePub folder into its archive at the target path, which is never replaced.
#pragma once

#include <string>

// Packs the book folder's contents into an archive in the work folder and moves it to localPath;
// 1 when it is there. A target that is taken stays as it is, and the archive goes with the work
// folder. Prints its failures.
int PackBookArchive(const std::string& bookFolder, const std::string& workFolder, const std::string& localPath,
                    const std::string& devicePath);
