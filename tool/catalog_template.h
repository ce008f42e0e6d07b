// The empty catalogue template, for a folder whose catalogue the device does not have.
#pragma once

#include <string>

#include "plist/plist_value.h"

// Gives an empty catalogue the empty template; 1 when the catalogue then holds entries.
int EnsureCatalog(PlistDict& catalog);

// Writes the empty catalogue template (CR LF line ends), replacing a file that is there;
// 0 for an empty path or a file that cannot be written.
int WriteEmptyCatalog(const std::string& path);
