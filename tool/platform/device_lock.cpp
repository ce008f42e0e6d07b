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

// A file that no other user can remove from the sticky folder, nor put another in its place: root's
// or this user's. Another user's lock file could be removed by them while a run holds it, and the
// next run would then make a new one and go ahead beside it.
bool OwnedByTrustedUser(const struct stat& status)
{
    return status.st_uid == 0 || status.st_uid == geteuid();
}

// Whether the name in the folder is still the open file: a run that held the lock before removed
// it on leaving, and a waiting run may have locked the file it removed.
bool StillNamed(int folderFd, const std::string& name, int fd)
{
    struct stat named, locked;
    return fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &locked) == 0 &&
           named.st_dev == locked.st_dev && named.st_ino == locked.st_ino;
}

// What one try at the lock found.
enum class Try {
    Held,
    Again,   // what lay under the name changed meanwhile: try at once
    Busy,    // another run holds it, or another user's entry stands there: try later
    Failed,  // what lies there can never be this run's lock
};

// For an entry under the lock's name that this user cannot open.
Try Unopenable(int folderFd, const std::string& name)
{
    struct stat status;
    if (fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Try::Again : Try::Failed;
    return OwnedByTrustedUser(status) ? Try::Failed : Try::Busy;
}

// What an open entry under the lock's name is to this run, before it is locked.
Try Examine(const struct stat& status)
{
    if (status.st_nlink == 0)
        return Try::Again;  // removed by the run that held it, just after it was opened
    const bool plainFile = S_ISREG(status.st_mode) && status.st_nlink == 1;
    if (!OwnedByTrustedUser(status))
        return plainFile && geteuid() == 0 ? Try::Held : Try::Busy;
    // A folder, a FIFO or a hard link of another file is no lock.
    return plainFile ? Try::Held : Try::Failed;
}

// Once it is locked: another user's file becomes root's (only root gets this far with one), so
// that its maker can no longer remove it, and a file left by their killed run keeps no one
// waiting. Every user's runs must open it, whatever the umask or mode it was made with.
bool MakeOwn(int fd, const struct stat& status)
{
    if (status.st_uid == 0 && geteuid() != 0)
        return true;
    return (status.st_uid == geteuid() || fchown(fd, 0, 0) == 0) && fchmod(fd, 0644) == 0;
}

// Opens the file under the lock's name, or makes it when it is missing, and locks it.
Try TryLockFile(int folderFd, const std::string& name, int& lockedFd)
{
    int fd = openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = openat(folderFd, name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST)
            return Try::Again;
    }
    if (fd < 0)
        return Unopenable(folderFd, name);
    struct stat status;
    Try found = fstat(fd, &status) == 0 ? Examine(status) : Try::Failed;
    if (found == Try::Held && flock(fd, LOCK_EX | LOCK_NB) != 0)
        found = Try::Busy;
    if (found == Try::Held && !MakeOwn(fd, status))
        found = Try::Failed;
    if (found == Try::Held && !StillNamed(folderFd, name, fd))
        found = Try::Again;
    if (found == Try::Held)
        lockedFd = fd;
    else
        close(fd);
    return found;
}

void PauseBeforeRetry()
{
    const timespec pause = {0, kRetryNanoseconds};
    nanosleep(&pause, nullptr);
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
    while (folderFd_ >= 0 && !CancelRequested()) {
        const Try found = TryLockFile(folderFd_, name_, fd_);
        if (found == Try::Held || found == Try::Failed || (found == Try::Busy && wait == Wait::Not))
            break;
        if (found == Try::Busy)
            PauseBeforeRetry();
    }
    // A run cancelled while it took the lock does not use it.
    if (CancelRequested())
        Release();
    if (fd_ >= 0)
        heldLock = this;
}

DeviceLock::~DeviceLock()
{
    if (heldLock == this)
        heldLock = nullptr;
    Release();
    if (folderFd_ >= 0)
        close(folderFd_);
}

void DeviceLock::Release()
{
    if (fd_ < 0)
        return;
    // Only root may remove root's file from another user's run: it stays, and keeps no one waiting.
    if (StillNamed(folderFd_, name_, fd_))
        unlinkat(folderFd_, name_.c_str(), 0);
    close(fd_);
    fd_ = -1;
}

bool DeviceLock::HeldIntact()
{
    return heldLock != nullptr && StillNamed(heldLock->folderFd_, heldLock->name_, heldLock->fd_);
}
