// Packing ePub books with libzip and unpacking them with the 7z program beside bookferry.
#pragma once

#include <string>

// Packs the contents of a folder (not the folder itself) into a new zip archive: "mimetype"
// first and stored, as an ePub must begin, then every folder and file by name, deflated, but for
// files of kinds compressed already (pictures, web fonts, audio, video, archives), stored.
// 1 when the archive is there; 0, with nothing written, when it cannot be made, or is there already.
int ZipFolder(const std::string& folder, const std::string& archivePath);

// Unpacks an ePub into a new work folder in the temporary folder, named in workFolder;
// 1 when 7-Zip succeeded and the folder holds something. On 0 no work folder is left.
int UnzipToTemp(const std::string& epubPath, std::string& workFolder);
