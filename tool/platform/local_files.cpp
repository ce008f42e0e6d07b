#include "platform/local_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

bool PathExists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

bool IsDirectory(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsRegularFile(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

long long LocalFileSize(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

bool SameBytes(const std::string& a, const std::string& b)
{
    FILE* first = fopen(a.c_str(), "rb");
    FILE* second = first ? fopen(b.c_str(), "rb") : nullptr;
    bool same = first && second;
    char firstBlock[65536];
    char secondBlock[sizeof firstBlock];
    while (same) {
        const size_t read = fread(firstBlock, 1, sizeof firstBlock, first);
        same = fread(secondBlock, 1, sizeof secondBlock, second) == read &&
               memcmp(firstBlock, secondBlock, read) == 0 && !ferror(first) && !ferror(second);
        if (read < sizeof firstBlock)
            break;
    }
    if (second)
        fclose(second);
    if (first)
        fclose(first);
    return same;
}

std::string RealPath(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return "";
    std::string result(real);
    free(real);
    return result;
}

std::string CurrentDir()
{
    char current[PATH_MAX];
    return getcwd(current, sizeof current) ? current : "";
}

namespace {

// The entry's own type, never what a link leads to; DT_UNKNOWN when it cannot be looked at.
// The type that comes with the name is taken only once a look in this folder has worked: in a
// folder that cannot be searched every look fails, and the entry must read as of no known type.
unsigned char EntryType(int folderFd, const dirent& entry, bool& looksWork)
{
    if (looksWork && entry.d_type != DT_UNKNOWN)
        return entry.d_type;
    struct stat status;
    looksWork = fstatat(folderFd, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0;
    return looksWork ? static_cast<unsigned char>(IFTODT(status.st_mode)) : static_cast<unsigned char>(DT_UNKNOWN);
}

}  // namespace

bool ListLocalDir(const std::string& folder, std::vector<LocalEntry>& entries)
{
    return LocalFolder(folder).List(entries);
}

LocalFolder::LocalFolder(const std::string& path) : dir_(opendir(path.c_str()))
{
}

LocalFolder::LocalFolder(const LocalFolder& parent, const std::string& name)
{
    if (!parent.isOpen())
        return;
    const int fd = openat(dirfd(parent.dir_), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    dir_ = fdopendir(fd);
    if (!dir_)
        close(fd);
}

LocalFolder::~LocalFolder()
{
    if (dir_)
        closedir(dir_);
}

bool LocalFolder::List(std::vector<LocalEntry>& entries) const
{
    if (!dir_)
        return false;
    entries.clear();
    rewinddir(dir_);
    const int folderFd = dirfd(dir_);
    bool looksWork = false;
    while (const dirent* entry = readdir(dir_)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        const unsigned char type = EntryType(folderFd, *entry, looksWork);
        entries.push_back({entry->d_name, type == DT_DIR, type == DT_REG, type == DT_LNK});
    }
    return true;
}

bool LocalFolder::Holds(const std::string& name) const
{
    struct stat status;
    return dir_ && fstatat(dirfd(dir_), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool LocalFolder::RemoveFile(const std::string& name) const
{
    return dir_ && unlinkat(dirfd(dir_), name.c_str(), 0) == 0;
}

bool LocalFolder::RemoveDir(const std::string& name) const
{
    return dir_ && unlinkat(dirfd(dir_), name.c_str(), AT_REMOVEDIR) == 0;
}

bool MakeDir(const std::string& path)
{
    return mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && IsDirectory(path));
}

bool RemoveFile(const std::string& path)
{
    return unlink(path.c_str()) == 0;
}

bool RemoveDir(const std::string& path)
{
    return rmdir(path.c_str()) == 0;
}

void RemoveTree(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

namespace {

// The kernel or the file system does not offer the call, as against refusing it for these paths.
bool NotOffered(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// For file systems with neither: the name is taken first, exclusively, by an empty file of ours,
// and only that file is replaced. Should the rename fail, the empty file goes again, unless it is
// no longer ours.
bool RenameOverPlaceholder(const std::string& from, const std::string& to)
{
    const int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat placeholder;
    const bool known = fstat(fd, &placeholder) == 0;
    close(fd);
    if (rename(from.c_str(), to.c_str()) == 0)
        return true;
    const int error = errno;
    struct stat now;
    if (known && lstat(to.c_str(), &now) == 0 && now.st_dev == placeholder.st_dev && now.st_ino == placeholder.st_ino)
        unlink(to.c_str());
    errno = error;
    return false;
}

}  // namespace

bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing target just the same.
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return true;
    }
    return NotOffered(errno) && RenameOverPlaceholder(from, to);
}

int LastErrorCode()
{
    return errno;
}
