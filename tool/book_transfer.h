// The -putfile operation: copying a PDF or an ePub book into a device folder with a new
// entry in that folder's catalogue.
#pragma once

#include <string>

// The book becomes folder + "/" + a new identifier + the local file's extension. Returns the
// plug-in's result for the last copy made (0 = copied), or 0 when no catalogue could be had.
// On a failed copy the device keeps its catalogue as it was before the run.
int PutPdfToIOS(const std::string& folder, const std::string& catalogPath, const std::string& localFile);

// The ePub is unpacked and copied as a folder, then catalogued. Returns -1 when the book was not
// unpacked or copied, 0 when no catalogue could be had, else the plug-in's result for the
// catalogue copy.
int PutEpubToIOS(const std::string& folder, const std::string& catalogPath, const std::string& localFile);
