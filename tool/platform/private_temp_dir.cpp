#include "platform/private_temp_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

const char kRunFolderPrefix[] = "bookferry-";
const size_t kRunFolderPrefixLength = sizeof kRunFolderPrefix - 1;

std::string privateDir;

std::string TempBase()
{
    const char* base = getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

// "bookferry-" and the six letters or digits that mkdtemp puts in place of "XXXXXX".
bool IsRunFolderName(const char* name)
{
    if (strncmp(name, kRunFolderPrefix, kRunFolderPrefixLength) != 0 || strlen(name) != kRunFolderPrefixLength + 6)
        return false;
    for (const char* at = name + kRunFolderPrefixLength; *at; ++at) {
        const bool letterOrDigit =
            (*at >= 'a' && *at <= 'z') || (*at >= 'A' && *at <= 'Z') || (*at >= '0' && *at <= '9');
        if (!letterOrDigit)
            return false;
    }
    return true;
}

// The run folder's descriptor with the run's lock taken on it, without waiting; -1 when the folder
// is not a real folder of this user's, or a living run holds it.
int LockRunFolder(int baseFd, const char* name)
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

// The work folders of this user's runs that were killed: copies of catalogues and unpacked books
// that nothing else ever removes.
void RemoveStaleRunFolders(const std::string& base)
{
    DIR* dir = opendir(base.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (!IsRunFolderName(entry->d_name))
            continue;
        const int fd = LockRunFolder(dirfd(dir), entry->d_name);
        if (fd < 0)
            continue;
        EmptyFolder(fd);
        unlinkat(dirfd(dir), entry->d_name, AT_REMOVEDIR);
        close(fd);
    }
    closedir(dir);
}

// Makes the run's folder and takes its lock; "" when none can be had. Another run may clean the
// new folder away between its making and its locking: then it is made again.
std::string MakeLockedRunFolder(const std::string& base)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string pattern = base + "/" + kRunFolderPrefix + "XXXXXX";
        if (!mkdtemp(pattern.data()))
            return "";
        const int fd = LockRunFolder(AT_FDCWD, pattern.c_str());
        struct stat locked, named;
        // Held to the end of the run, and given to no program it starts.
        if (fd >= 0 && fstat(fd, &locked) == 0 && lstat(pattern.c_str(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
            return pattern;
        if (fd >= 0)
            close(fd);
    }
    return "";
}

const std::string& PrivateDir()
{
    if (privateDir.empty()) {
        const std::string base = TempBase();
        RemoveStaleRunFolders(base);
        privateDir = MakeLockedRunFolder(base);
    }
    return privateDir;
}

}  // namespace

std::string ReserveTempName(const char* prefix)
{
    if (PrivateDir().empty())
        return "";
    std::string name = privateDir + "/" + prefix + "XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return "";
    close(fd);
    unlink(name.c_str());
    return name;
}

void RemovePrivateTempDirIfEmpty()
{
    if (!privateDir.empty())
        rmdir(privateDir.c_str());
}
