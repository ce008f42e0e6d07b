// Copying one open file into a folder in large blocks, reporting progress, through a PendingFile.
#pragma once

#include <optional>
#include <string>

#include "local_files.h"

namespace quaylink {

// The names the copy is reported under to ProgressProc, as the caller gave them.
struct CopyNames {
    const char* source;
    const char* target;
};

// Copies the regular file opened for reading to `name` in the folder. ProgressProc gets
// 0 before the first block, the percentage after every block and 100 when the file is in place; a
// nonzero answer before that aborts. QUAYLINK_DELAY_MS milliseconds are slept after every block.
// A copy that would write more than room bytes fails as on a full device, leaving nothing.
// Returns FS_FILE_OK, FS_FILE_EXISTS, FS_FILE_READERROR, FS_FILE_WRITEERROR or FS_FILE_USERABORT.
int CopyIntoFolder(const OpenedFile& source, int folderFd, const std::string& name, bool overwrite,
                   const CopyNames& names, std::optional<unsigned long long> room);

}  // namespace quaylink
