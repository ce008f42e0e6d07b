// The -delfile operation: deleting a book from the device together with its catalogue entry.
#pragma once

#include <string>

// A book's entry taken out of the catalogue of its folder, ready to go up before the book is
// deleted.
struct CatalogRemoval {
    std::string catalogPath;  // "/Books/Purchases/Purchases.plist", "/Books/Books.plist", or "" for none
    std::string fileName;     // the book's device file name
    bool loaded = false;      // the device gave the catalogue
    bool entryFound = false;  // and it held the entry
    std::string catalogCopy;  // the catalogue as the device gave it
    std::string editedCopy;   // the catalogue without the entry, written for upload
};

// Deletes a PDF file or an ePub folder (any other file is deleted without catalogue work) and
// prints its report line; returns the result that line shows. The entry goes first and the book
// after it, so a run that fails or is killed half-way leaves at most a book that no entry names,
// which the same deletion run again removes; never an entry whose book is missing. A book that
// is not deleted, or not wholly, prints an "[ERROR]" line.
int DeleteIOSFile(const std::string& devicePath);

// Loads the catalogue of the book's folder and takes the book's entry out of it; false after an
// "[ERROR]" line when the catalogue is on the device but cannot be loaded or written again.
bool PrepareCatalogRemoval(const std::string& devicePath, CatalogRemoval& removal);

// Uploads the catalogue without the book's entry and prints its report line; 1 when the entry
// was removed from the device's catalogue.
int DeleteBookFromCatalog(const CatalogRemoval& removal);

// Backs up the catalogue and uploads it without the entry; 1 when the entry was found and the
// catalogue uploaded. A backup that cannot be made is only warned of.
int DeleteBookFromPList(const CatalogRemoval& removal);
