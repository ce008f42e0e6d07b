// Reading the element tree of an XML property list.
#pragma once

#include <cstdint>

#include "plist/plist_value.h"

// Parses size bytes as one XML document (encoding detected from a byte-order mark or the first
// bytes) and gives the value of the first child of its "plist" element. The bytes are not changed.
PlistValue ParseXmlPlist(const char* data, int64_t size);
