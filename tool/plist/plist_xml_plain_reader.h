// Reading XML property lists of the plain form that this program and devices write, straight
// into values without an element tree.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "plist/plist_value.h"

// A plain document: the usual declaration, document type and <plist version="1.0"> opening;
// elements of the property-list kinds, without attributes, comments or CDATA, nested at most as
// deep as the XML reader allows; text without NUL and without references other than the five
// named ones and "&#13;"; nothing but spaces after </plist>. True with root set for one;
// false, root untouched, for any other document, which the XML reader reads or refuses. A document
// of more elements than kMaxPlistValues (plist_limits.h) throws TooManyXmlElements, which the XML
// reader would throw too, before they are all built. The bytes
// are not changed. An array near the top of at least twice partBytes is read in parts of at least
// partBytes on up to four threads, with the values a reading in one go gives; a partBytes of 0
// reads everything in one go. Tests and the fuzzer pass a small one, so that short documents are
// split too.
struct TooManyXmlElements : std::runtime_error {
    TooManyXmlElements();
};

const int64_t kPlainXmlPartBytes = 1 << 20;
bool ReadPlainXmlPlist(const char* data, int64_t size, PlistValue& root, int64_t partBytes = kPlainXmlPartBytes);
