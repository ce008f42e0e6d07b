// Catalogue files of the run's temporary folder: the edited catalogue written for upload, and
// the "[ERROR]" line for any catalogue file that cannot be written.
#pragma once

#include <string>

#include "plist/plist_value.h"

// Writes the catalogue whole into a new temporary ".plist" file for upload over devicePath and
// gives its path; "" after an "[ERROR]" line when it could not be written, or came out larger
// than the readers take (plist_limits.h): uploaded, it would leave the device a catalogue that no
// run reads.
std::string SaveCatalogCopy(const PlistDict& catalog, const std::string& devicePath);

// The "[ERROR]" line for a catalogue file of the run that could not be written.
void PrintWriteFailure(const std::string& path);
