#include "platform/device_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/cancel_signals.h"

namespace {

// The longest device name kept whole in a file name; two devices whose names agree that far share
// a lock, which only makes them take turns.
const size_t kNameBytes = 64;

// The folders for locks, the first that is there taken; each is searched from "/".
const char* const kLockFolders[] = {"/run/lock", "/tmp"};

// The lock the run holds, for HeldIntact.
const DeviceLock* heldLock = nullptr;

// How long a waiting run sleeps between tries: the wait itself then cannot miss a cancel.
const long kRetryNanoseconds = 20 * 1000 * 1000;

std::string LockFileName(const std::string& deviceName)
{
    if (deviceName.empty())
        return "bookferry.lock";
    std::string name = "bookferry-";
    for (size_t i = 0; i < deviceName.size() && i < kNameBytes; ++i) {
        const unsigned char byte = static_cast<unsigned char>(deviceName[i]);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '.' || byte == '-' || byte == '_';
        if (plain) {
            name += static_cast<char>(byte);
        } else {
            char escaped[4];
            snprintf(escaped, sizeof escaped, "%%%02X", byte);
            name += escaped;
        }
    }
    return name + ".lock";
}

// A folder that no other user can change: root's (or this user's), writable by others only with
// the sticky bit, which keeps each user's files their own.
bool IsSafeFolder(int fd)
{
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    if (status.st_uid != 0 && status.st_uid != geteuid())
        return false;
    return (status.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (status.st_mode & S_ISVTX) != 0;
}

}  // namespace

int OpenSafeFolder(const std::string& path)
{
    int fd = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (size_t start = 1; fd >= 0;) {
        if (!IsSafeFolder(fd)) {
            close(fd);
            errno = EPERM;
            return -1;
        }
        if (start >= path.size())
            return fd;
        const size_t end = path.find('/', start);
        const std::string element = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const int next = openat(fd, element.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int openError = errno;
        close(fd);
        errno = openError;
        fd = next;
        start = end == std::string::npos ? path.size() : end + 1;
    }
    return -1;
}

namespace {

// The lock file of that name, opened for locking only; made, readable by every user, when it is
// missing. -1 when what lies under the name is no plain file of its own (a hard link of another).
int OpenLockFile(int folderFd, const std::string& name)
{
    for (;;) {
        int fd = openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd =
                openat(folderFd, name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
            if (fd < 0 && errno == EEXIST)
                continue;
            // Whatever this user's umask: runs of every user open it.
            if (fd >= 0)
                fchmod(fd, 0644);
        }
        struct stat status;
        if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1)) {
            close(fd);
            return -1;
        }
        return fd;
    }
}

// Whether the name in the folder is still the open file: a run that held the lock before removed
// it on leaving, and a waiting run may have locked the file it removed.
bool StillNamed(int folderFd, const std::string& name, int fd)
{
    struct stat named, locked;
    return fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &locked) == 0 &&
           named.st_dev == locked.st_dev && named.st_ino == locked.st_ino;
}

// Waits for the lock on the open file, unless told not to; false when the run was cancelled
// meanwhile, or the lock is not free and the run does not wait.
bool WaitForLock(int fd, DeviceLock::Wait wait)
{
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || wait == DeviceLock::Wait::Not)
            return false;
        if (CancelRequested())
            return false;
        const timespec pause = {0, kRetryNanoseconds};
        nanosleep(&pause, nullptr);
    }
    return !CancelRequested();
}

}  // namespace

DeviceLock::DeviceLock(const std::string& deviceName, Wait wait) : name_(LockFileName(deviceName))
{
    std::string folder = kLockFolders[0];
    for (const char* candidate : kLockFolders) {
        folder = candidate;
        folderFd_ = OpenSafeFolder(folder);
        if (folderFd_ >= 0 || errno != ENOENT)
            break;
    }
    path_ = folder + "/" + name_;
    while (folderFd_ >= 0) {
        const int fd = OpenLockFile(folderFd_, name_);
        if (fd < 0 || !WaitForLock(fd, wait)) {
            if (fd >= 0)
                close(fd);
            return;
        }
        if (StillNamed(folderFd_, name_, fd)) {
            fd_ = fd;
            heldLock = this;
            return;
        }
        close(fd);
    }
}

DeviceLock::~DeviceLock()
{
    if (heldLock == this)
        heldLock = nullptr;
    if (fd_ >= 0) {
        // A user may remove only the files they made there: another user's stays, which is harmless.
        if (StillNamed(folderFd_, name_, fd_))
            unlinkat(folderFd_, name_.c_str(), 0);
        close(fd_);
    }
    if (folderFd_ >= 0)
        close(folderFd_);
}

bool DeviceLock::HeldIntact()
{
    return heldLock != nullptr && StillNamed(heldLock->folderFd_, heldLock->name_, heldLock->fd_);
}
