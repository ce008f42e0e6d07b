// Loading an XML or binary ("bplist00") property list whose top value is a dictionary. Data of
// more than kMaxPlistBytes (plist_limits.h) is refused before it is read. On success dict holds
// exactly the file's top-level entries; on any failure (runtime_error, or boost::bad_any_cast for a
// top value that is not a dictionary) dict is left untouched.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "plist/plist_value.h"

// Throws runtime_error "Can't open file: " + path. The file must not be cut short while it loads.
void LoadPlistFile(const std::string& path, PlistDict& dict);
// Reads the whole stream from its beginning; throws "Can't read zero length data" when nothing
// lies between the current position and the end.
void LoadPlistStream(std::istream& stream, PlistDict& dict);
// Throws "Plist: Empty plist data" for null data or size 0.
void LoadPlistBytes(const char* data, int64_t size, PlistDict& dict);
