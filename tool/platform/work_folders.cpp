#include "platform/work_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// The prefix and the six letters or digits that mkdtemp puts in place of "XXXXXX".
bool IsWorkFolderName(const char* name, const std::string& prefix)
{
    if (strncmp(name, prefix.c_str(), prefix.size()) != 0 || strlen(name) != prefix.size() + 6)
        return false;
    for (const char* at = name + prefix.size(); *at; ++at) {
        const bool letterOrDigit =
            (*at >= 'a' && *at <= 'z') || (*at >= 'A' && *at <= 'Z') || (*at >= '0' && *at <= '9');
        if (!letterOrDigit)
            return false;
    }
    return true;
}

// The folder's descriptor with the lock taken on it, without waiting; -1 when the folder is not a
// real folder of this user's, or a living run holds it.
int LockWorkFolder(int baseFd, const char* name)
{
    const int fd = openat(baseFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status;
    if (fstat(fd, &status) != 0 || status.st_uid != geteuid() || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Removes everything in the open folder, links as links, through descriptors alone: no path that
// another user could swap meanwhile is walked.
void EmptyFolder(int folderFd)
{
    const int listFd = dup(folderFd);
    DIR* dir = listFd < 0 ? nullptr : fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0)
            close(listFd);
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0 ||
            unlinkat(folderFd, entry->d_name, 0) == 0)
            continue;
        const int subFolder = openat(folderFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (subFolder < 0)
            continue;
        EmptyFolder(subFolder);
        close(subFolder);
        unlinkat(folderFd, entry->d_name, AT_REMOVEDIR);
    }
    closedir(dir);
}

}  // namespace

void RemoveStaleWorkFolders(const std::string& base, const std::string& prefix)
{
    DIR* dir = opendir(base.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (!IsWorkFolderName(entry->d_name, prefix))
            continue;
        const int fd = LockWorkFolder(dirfd(dir), entry->d_name);
        if (fd < 0)
            continue;
        EmptyFolder(fd);
        unlinkat(dirfd(dir), entry->d_name, AT_REMOVEDIR);
        close(fd);
    }
    closedir(dir);
}

std::string MakeLockedWorkFolder(const std::string& base, const std::string& prefix, int& lockFd)
{
    // Another run may clean the new folder away between its making and its locking: then it is
    // made again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string pattern = base + "/" + prefix + "XXXXXX";
        if (!mkdtemp(pattern.data()))
            return "";
        const int fd = LockWorkFolder(AT_FDCWD, pattern.c_str());
        struct stat locked, named;
        // The lock is given to no program the run starts.
        if (fd >= 0 && fstat(fd, &locked) == 0 && lstat(pattern.c_str(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            lockFd = fd;
            return pattern;
        }
        if (fd >= 0)
            close(fd);
    }
    return "";
}

LockedWorkFolder::LockedWorkFolder(const std::string& base, const std::string& prefix)
{
    RemoveStaleWorkFolders(base, prefix);
    path_ = MakeLockedWorkFolder(base, prefix, lockFd_);
}

LockedWorkFolder::~LockedWorkFolder()
{
    if (lockFd_ < 0)
        return;
    EmptyFolder(lockFd_);
    rmdir(path_.c_str());
    close(lockFd_);
}
