// The -delfile operation: deleting a book from the device together with its catalogue entry.
#pragma once

#include <string>

// Deletes a PDF file or an ePub folder (any other file is deleted without catalogue work) and
// prints its report line; returns the result that line shows.
int DeleteIOSFile(const std::string& devicePath);

// Removes the entry of a deleted book from the catalogue of its folder ("/Books/Purchases/"
// or "/Books/"); 1 when an entry was removed.
int DeleteBookFromCatalog(const std::string& devicePath);

// Removes the first entry whose "Path" is fileName and uploads the catalogue after a backup;
// 1 when the entry was found and removed.
int DeleteBookFromPList(const std::string& catalogPath, const std::string& fileName);
