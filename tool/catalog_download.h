// Downloading a device catalogue into the run's temporary folder and loading it.
#pragma once

#include <cstdint>
#include <string>

#include "plist/plist_value.h"

// What became of a catalogue download, for the edits, which must tell a catalogue the
// device does not have from one it has but cannot give, and back up the one it gave.
struct CatalogDownload {
    int copyResult = 0;     // the plug-in's result; FS_FILE_NOTFOUND: the device has no such file
    std::string localCopy;  // the file as the device held it
};

// "Failed to load '<device path>' file: " and why: the text of every catalogue that cannot be read.
std::string CatalogLoadFailure(const std::string& devicePath, std::string why);

// 1 when the device file was copied and loaded into catalog, else 0; a catalogue kept from an
// edit (catalog_keeping.h) is freed first. Loading errors throw runtime_error "Failed to load
// '<device path>' file: " and why, after the copy is removed; one larger than the readers take is
// refused before it is read. A local copy that cannot be written prints its "[ERROR]" line.
int DownloadPList(const std::string& devicePath, PlistDict& catalog, CatalogDownload& download);
int DownloadPList(const std::string& devicePath, PlistDict& catalog);

// Whether the readers take a catalogue of that many bytes (plist_limits.h).
bool CatalogSizeWithinLimit(uint64_t size);

// Whether a catalogue of the size the device lists can be read: one larger than the readers take
// (plist_limits.h) is refused before it is copied, after an "[ERROR]" line.
bool CatalogSizeReadable(const std::string& devicePath, uint64_t size);

// The same for a catalogue whose folder the run has not listed: the size is taken from a listing
// made now. A catalogue the listing does not show passes.
bool ListedCatalogSizeReadable(const std::string& devicePath);
