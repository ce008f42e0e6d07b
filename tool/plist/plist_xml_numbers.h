// The numbers of XML <integer> and <real> elements, read alike by both XML readers.
#pragma once

#include <cstdint>

// As strtoll in base 10: leading spaces skipped, reading stops at the first other character,
// out-of-range values saturate, no digits give 0.
int64_t ReadXmlInteger(const char* text);
// As atof does in the "C" locale, whatever locale the program has set.
double ReadXmlReal(const char* text);
