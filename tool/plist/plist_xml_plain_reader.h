// Reading XML property lists of the plain form that this program and devices write, straight
// into values without an element tree.
#pragma once

#include <cstdint>

#include "plist/plist_value.h"

// A plain document: the usual declaration, document type and <plist version="1.0"> opening;
// elements of the property-list kinds, without attributes, comments or CDATA, nested at most as
// deep as the XML reader allows; text without NUL and without references other than the five
// named ones and "&#13;"; nothing but spaces after </plist>. True with root set for one;
// false, root untouched, for any other document, which the XML reader reads or refuses. The bytes
// are not changed. A long array near the top is read in parts on up to four threads.
bool ReadPlainXmlPlist(const char* data, int64_t size, PlistValue& root);
