// A book's identifier, title and catalogue entry, as an upload makes them.
#pragma once

#include <string>

#include "plist/plist_value.h"

// One element of a catalogue's "Books" array.
typedef PlistDict BookEntry;

// 16 upper-case hexadecimal digits, fresh for every call: the first three groups of a
// random GUID in its registry text form. Empty when the system has no random bytes.
std::u16string MakeBookId();

// A local file name (locale encoding) as the UTF-8 title of a book, without the control
// characters XML cannot carry; "No name" when it cannot be converted or nothing is left.
std::string MakeBookName(const std::string& fileName);

// The entry of a new book: title, device file name (identifier + extension) and identifier.
BookEntry MakeBookEntry(const std::string& name, const std::string& path, const std::string& identifier);
