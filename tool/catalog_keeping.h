// Keeping a catalogue that is no longer needed until the process ends, rather than freeing it.
#pragma once

#include "plist/plist_value.h"

// Takes catalog's entries, leaving it empty. Freeing a catalogue of 100,000 books node by node
// takes longer than reading it, while the system takes back a process's memory at once; a
// catalogue kept by an earlier call is freed now, so a process that edits many holds one.
void KeepCatalogUntilExit(PlistDict& catalog);
