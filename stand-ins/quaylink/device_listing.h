// Listing a device folder: "." and ".." first, then every file, folder and link in it.
#pragma once

#include "fs_plugin.h"

namespace quaylink {

// A handle owning the listing, with its first entry in the record; FS_INVALID_HANDLE when the
// folder cannot be listed.
FsFindHandle FindFirst(const char* path, FsFindData* findData);
// 1 with the next entry in the record; 0 at the end.
int FindNext(FsFindHandle handle, FsFindData* findData);
// Frees the listing; a handle this plug-in did not give out, or gave out and freed, is ignored.
void FindClose(FsFindHandle handle);

}  // namespace quaylink
