// The device's book catalogues: download, the empty template, and finding, adding and
// removing book entries. A catalogue is a dictionary whose "Books" array holds BookEntry
// dictionaries; entries and values of the wrong kind throw boost::bad_any_cast.
#pragma once

#include <string>
#include <unordered_map>

#include "book_entry.h"
#include "plist/plist_value.h"

// What became of a catalogue download, for the edits, which must tell a catalogue the
// device does not have from one it has but cannot give, and back up the one it gave.
struct CatalogDownload {
    int copyResult = 0;     // the plug-in's result; FS_FILE_NOTFOUND: the device has no such file
    std::string localCopy;  // the file as the device held it
};

// 1 when the device file was copied and loaded into catalog, else 0. Loading errors throw.
// A local copy that cannot be written prints its "[ERROR]" line.
int DownloadPList(const std::string& devicePath, PlistDict& catalog, CatalogDownload& download);
int DownloadPList(const std::string& devicePath, PlistDict& catalog);

// Gives an empty catalogue the empty template; 1 when the catalogue then holds entries.
int EnsureCatalog(PlistDict& catalog);

// Writes the catalogue whole into a new temporary ".plist" file for upload and gives its path;
// "" after an "[ERROR]" line naming the file when it could not be written.
std::string SaveCatalogCopy(const PlistDict& catalog);

// Writes the empty catalogue template (CR LF line ends), replacing a file that is there;
// 0 for an empty path or a file that cannot be written.
int WriteEmptyCatalog(const std::string& path);

// The catalogue's book entries by "Path", the first of equal ones; elements without "Name" or
// "Path" are passed over. Points into the catalogue, which must outlive it. A listing looks up
// every name of a folder, which a walk of the whole catalogue per name makes slow.
typedef std::unordered_map<std::string, const BookEntry*> BookPathIndex;
BookPathIndex IndexBooksByPath(const PlistDict& catalog);

// Appends the entry to "Books"; 0 when the catalogue is empty or has no "Books".
int AddBookToCatalog(PlistDict& catalog, const BookEntry& entry);

// Erases the first entry whose "Path" is fileName; 0 when there is none.
int RemoveBookByPath(PlistDict& catalog, const std::string& fileName);
