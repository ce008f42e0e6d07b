// Keeping a catalogue that is no longer needed until the process ends, rather than freeing it.
#pragma once

#include "plist/plist_value.h"

// Takes catalog's entries, leaving it empty. Freeing a catalogue of 100,000 books node by node
// takes longer than reading it, while the system takes back a process's memory at once.
void KeepCatalogUntilExit(PlistDict& catalog);

// Frees the catalogue kept, before another is read: a run holds one catalogue at a time, however
// many it edits.
void FreeKeptCatalog();
