#include "platform/user_lock.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

std::string LockPath()
{
    const char* runtimeDir = getenv("XDG_RUNTIME_DIR");
    if (runtimeDir && *runtimeDir)
        return std::string(runtimeDir) + "/bookferry.lock";
    const char* tempDir = getenv("TMPDIR");
    return std::string(tempDir && *tempDir ? tempDir : "/tmp") + "/bookferry-" + std::to_string(geteuid()) + ".lock";
}

// In a shared folder another user may have put a file or a link under the name first.
bool IsOwnFile(int fd)
{
    struct stat status;
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid();
}

}  // namespace

UserLock::UserLock() : path_(LockPath())
{
    const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // Checked before waiting: a lock on another user's file could be held against us for ever.
    int locked = -1;
    if (IsOwnFile(fd)) {
        while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) { }
    }
    if (locked != 0) {
        close(fd);
        return;
    }
    fd_ = fd;
}

UserLock::~UserLock()
{
    if (fd_ >= 0)
        close(fd_);
}
