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

bool ListLocalDir(const std::string& folder, std::vector<LocalEntry>& entries)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    entries.clear();
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat status;
        const bool known = fstatat(dirFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0;
        entries.push_back({entry->d_name, known && S_ISDIR(status.st_mode), known && S_ISREG(status.st_mode),
                           known && S_ISLNK(status.st_mode)});
    }
    closedir(dir);
    return true;
}

bool MakeDir(const std::string& path)
{
    return mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && IsDirectory(path));
}

std::string MakeUniqueDir(const std::string& folder, const char* prefix)
{
    std::string pattern = folder + "/" + prefix + "XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : "";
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

bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing target just the same.
    if (link(from.c_str(), to.c_str()) != 0)
        return false;
    unlink(from.c_str());
    return true;
}

int LastErrorCode()
{
    return errno;
}

bool LastErrorWasExistingTarget()
{
    return errno == EEXIST;
}
