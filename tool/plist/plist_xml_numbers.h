// The numbers of XML <integer> and <real> elements, read alike by both XML readers.
#pragma once

#include "plist/plist_value.h"

// As strtoll in base 10: leading spaces skipped, reading stops at the first other character, no
// digits give 0. A value from 2^63 to 2^64 - 1 is kept whole as the unsigned kind; beyond that
// range a value takes the nearest limit.
PlistValue ReadXmlInteger(const char* text);
// As atof does in the "C" locale, whatever locale the program has set.
double ReadXmlReal(const char* text);
