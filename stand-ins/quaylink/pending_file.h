// A new file written under a hidden temporary name in its target folder and renamed to its real
// name only when complete, so that a failed or killed write never leaves a half-written file under
// the real name.
#pragma once

#include <string>

#include "unique_fd.h"

namespace quaylink {

class PendingFile {
public:
    // Creates ".<name>.quaylink-XXXXXX" in the folder; check valid() afterwards.
    PendingFile(int folderFd, const std::string& name);
    // Removes the temporary file unless it was committed.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool valid() const { return file_.valid(); }
    int fd() const { return file_.get(); }
    const std::string& temporaryName() const { return temporaryName_; }

    // Closes the file and renames it to its real name. Returns FS_FILE_OK, FS_FILE_EXISTS (not
    // overwriting and the name is taken) or FS_FILE_WRITEERROR; on failure the file is removed.
    int Commit(bool overwrite);

private:
    int folderFd_;
    std::string name_;
    std::string temporaryName_;
    UniqueFd file_;
    bool committed_ = false;
};

}  // namespace quaylink
