// Catalogue entries like those of a well-filled device, for the catalogue benchmarks.
#pragma once

#include "plist/plist_value.h"

// About 540 bytes of XML; the number makes its identifier, title and values differ.
PlistDict SampleBookEntry(int number);
// A catalogue whose "Books" holds that many sample entries, numbered from 0.
PlistDict SampleCatalogue(int books);
