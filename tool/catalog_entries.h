// Finding, adding and removing the book entries of a catalogue, in memory. A catalogue is a
// dictionary whose "Books" array holds BookEntry dictionaries; entries and values of the wrong
// kind throw boost::bad_any_cast.
#pragma once

#include <string>
#include <unordered_map>

#include "book_entry.h"
#include "plist/plist_value.h"

// The catalogue's book entries by "Path", the first of equal ones; elements without "Name" or
// "Path" are passed over. Points into the catalogue, which must outlive it. A listing looks up
// every name of a folder, which a walk of the whole catalogue per name makes slow.
typedef std::unordered_map<std::string, const BookEntry*> BookPathIndex;
BookPathIndex IndexBooksByPath(const PlistDict& catalog);

// Appends the entry to "Books"; 0 when the catalogue is empty or has no "Books".
int AddBookToCatalog(PlistDict& catalog, const BookEntry& entry);

// An entry taken out of "Books", and where it stood, so that it can be put back.
struct RemovedBook {
    PlistValue entry;
    size_t index = 0;
};

// Erases the first entry whose "Path" is fileName, keeping it in removed; 0 when there is none.
int RemoveBookByPath(PlistDict& catalog, const std::string& fileName, RemovedBook& removed);

// Puts a removed entry back where it stood (at the end when "Books" is shorter now); 0 when the
// catalogue has no "Books".
int RestoreBook(PlistDict& catalog, const RemovedBook& removed);
