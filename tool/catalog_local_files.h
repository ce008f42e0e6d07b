// Catalogue files of the run's temporary folder: the edited catalogue written for upload, and
// the "[ERROR]" line for any catalogue file that cannot be written.
#pragma once

#include <string>

#include "plist/plist_value.h"

// Writes the catalogue whole into a new temporary ".plist" file for upload and gives its path;
// "" after an "[ERROR]" line naming the file when it could not be written.
std::string SaveCatalogCopy(const PlistDict& catalog);

// The "[ERROR]" line for a catalogue file of the run that could not be written.
void PrintWriteFailure(const std::string& path);
