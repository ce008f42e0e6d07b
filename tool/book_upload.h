// The -putfile operation: copying a PDF or an ePub book into a device folder with a new
// entry in that folder's catalogue.
#pragma once

#include <string>

// The book becomes folder + "/" + a new identifier + the local file's extension; it is copied
// first and its catalogue after it. Returns the plug-in's result for the last copy made
// (0 = copied), FS_FILE_WRITEERROR when the catalogue could not be written or backed up, or 0
// when no catalogue could be had. A failed run leaves the book and its catalogue as they were.
int PutPdfToIOS(const std::string& folder, const std::string& catalogPath, const std::string& localFile);

// The ePub is unpacked and copied as a folder, then catalogued. Returns -1 when the book was not
// unpacked or copied, 0 when no catalogue could be had, FS_FILE_WRITEERROR when the catalogue
// could not be written, else the plug-in's result for the catalogue copy.
int PutEpubToIOS(const std::string& folder, const std::string& catalogPath, const std::string& localFile);
