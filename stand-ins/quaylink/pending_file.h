// A new file written where no one sees it and given its real name only when complete, so that a
// failed or killed write never leaves a half-written file under the real name: an unnamed file in
// the target folder where the file system has them, else one under a hidden temporary name.
#pragma once

#include <string>

#include "unique_fd.h"

namespace quaylink {

class PendingFile {
public:
    // Creates the unnamed file, or ".<name>.quaylink-XXXXXX", in the folder; check valid() afterwards.
    PendingFile(int folderFd, const std::string& name);
    // Removes the file unless it was committed.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool valid() const { return file_.valid(); }
    int fd() const { return file_.get(); }
    const std::string& temporaryName() const { return temporaryName_; }  // "" while unnamed

    // Closes the file and gives it its real name. Returns FS_FILE_OK, FS_FILE_EXISTS (not
    // overwriting and the name is taken) or FS_FILE_WRITEERROR; on failure the file is removed.
    int Commit(bool overwrite);

private:
    // Links the unnamed file as `name`; false with errno set.
    bool LinkAs(const std::string& name) const;
    int CommitUnnamed(bool overwrite);
    int CommitNamed(bool overwrite);

    int folderFd_;
    std::string name_;
    std::string temporaryName_;  // "" while unnamed
    UniqueFd file_;
    bool committed_ = false;
};

}  // namespace quaylink
