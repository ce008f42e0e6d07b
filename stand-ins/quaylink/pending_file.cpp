#include "pending_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>

#include <cerrno>

#include "fs_plugin.h"

namespace quaylink {
namespace {

constexpr int kAttempts = 100;
constexpr size_t kNameStemLimit = 200;  // leaves room for the dot and suffix within NAME_MAX

std::string RandomSuffix()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        return "";
    std::string suffix;
    for (unsigned char byte : bytes)
        suffix += kLetters[byte % (sizeof kLetters - 1)];
    return suffix;
}

// Renames without replacing an existing name; EEXIST when it is taken.
int RenameNoReplace(int folderFd, const char* from, const char* to)
{
    if (renameat2(folderFd, from, folderFd, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without RENAME_NOREPLACE: a hard link fails the same way on a taken name.
    if (linkat(folderFd, from, folderFd, to, 0) != 0)
        return -1;
    unlinkat(folderFd, from, 0);
    return 0;
}

}  // namespace

PendingFile::PendingFile(int folderFd, const std::string& name) : folderFd_(folderFd), name_(name)
{
    std::string stem = "." + name.substr(0, kNameStemLimit) + ".quaylink-";
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string suffix = RandomSuffix();
        if (suffix.empty())
            return;
        std::string candidate = stem + suffix;
        int fd = openat(folderFd, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temporaryName_ = candidate;
            file_ = UniqueFd(fd);
            return;
        }
        if (errno != EEXIST)
            return;
    }
}

PendingFile::~PendingFile()
{
    if (!temporaryName_.empty() && !committed_)
        unlinkat(folderFd_, temporaryName_.c_str(), 0);
}

int PendingFile::Commit(bool overwrite)
{
    if (!file_.valid())
        return FS_FILE_WRITEERROR;
    if (close(file_.release()) != 0)
        return FS_FILE_WRITEERROR;
    int renamed = overwrite ? renameat(folderFd_, temporaryName_.c_str(), folderFd_, name_.c_str())
                            : RenameNoReplace(folderFd_, temporaryName_.c_str(), name_.c_str());
    if (renamed != 0)
        return errno == EEXIST ? FS_FILE_EXISTS : FS_FILE_WRITEERROR;
    committed_ = true;
    return FS_FILE_OK;
}

}  // namespace quaylink
