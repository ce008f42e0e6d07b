// Packing and unpacking ePub books with the 7z program beside bookferry.
#pragma once

#include <string>

// Packs the contents of a folder (not the folder itself) into a zip archive; 1 when 7-Zip
// succeeded and the archive is there.
int ZipFolder(const std::string& folder, const std::string& archivePath);

// Unpacks an ePub into a new work folder in the temporary folder, named in workFolder;
// 1 when 7-Zip succeeded and the folder holds something. On 0 no work folder is left.
int UnzipToTemp(const std::string& epubPath, std::string& workFolder);
