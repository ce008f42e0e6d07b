// Reading the element tree of an XML property list.
#pragma once

#include <cstdint>
#include <vector>

#include "plist/plist_value.h"

// Parses size bytes as one XML document (encoding detected from a byte-order mark or the first
// bytes) and gives the value of the first child of its "plist" element. The bytes are not changed.
// A document whose element tree would hold more pieces than kMaxPlistValues (plist_limits.h)
// throws TooManyXmlElements (plist_xml_plain_reader.h).
PlistValue ParseXmlPlist(const char* data, int64_t size);

// The same for a document that ReadPlainXmlPlist did not take, parsed in place: its bytes change.
PlistValue ParseXmlTree(std::vector<char>& document);
