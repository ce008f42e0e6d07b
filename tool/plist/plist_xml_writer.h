// Writing a property-list value as an XML property-list file.
#pragma once

#include <string>

#include "plist/plist_value.h"

// Creates or empties the file at path and writes value into it, tab-indented with LF line ends.
// Throws runtime_error "Plist Error: Can't serialize type " + type name for a value of no
// property-list kind (the empty value included), leaving the file empty. True only when the whole
// file was written and closed: a failed open, write, flush or close gives false.
bool SavePlistXml(const std::string& path, const PlistValue& value);
// The same for a dictionary, written without first being copied into a value.
bool SavePlistXml(const std::string& path, const PlistDict& dict);
