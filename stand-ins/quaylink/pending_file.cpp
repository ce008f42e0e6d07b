#include "pending_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <unistd.h>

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

// Tries hidden temporary names for `name` until `create` makes one or fails other than on a
// taken name: the name made, or "".
template <typename Create> std::string TemporaryName(const std::string& name, Create create)
{
    std::string stem = "." + name.substr(0, kNameStemLimit) + ".quaylink-";
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string suffix = RandomSuffix();
        if (suffix.empty())
            return "";
        std::string candidate = stem + suffix;
        if (create(candidate))
            return candidate;
        if (errno != EEXIST)
            return "";
    }
    return "";
}

}  // namespace

PendingFile::PendingFile(int folderFd, const std::string& name) : folderFd_(folderFd), name_(name)
{
    // An unnamed file leaves nothing behind when the write is killed, and takes a new name with a
    // link, which costs the file system less than a rename.
    file_ = UniqueFd(openat(folderFd, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666));
    if (file_.valid())
        return;
    temporaryName_ = TemporaryName(name, [&](const std::string& candidate) {
        file_ =
            UniqueFd(openat(folderFd, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        return file_.valid();
    });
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
    return temporaryName_.empty() ? CommitUnnamed(overwrite) : CommitNamed(overwrite);
}

bool PendingFile::LinkAs(const std::string& name) const
{
    if (linkat(file_.get(), "", folderFd_, name.c_str(), AT_EMPTY_PATH) == 0)
        return true;
    if (errno != ENOENT)
        return false;
    // Kernels before 6.10 let only a privileged caller link a descriptor itself; its entry in
    // /proc, a slower look-up, anyone.
    const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
    return linkat(AT_FDCWD, self.c_str(), folderFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

int PendingFile::CommitUnnamed(bool overwrite)
{
    if (LinkAs(name_)) {
        if (close(file_.release()) == 0) {
            committed_ = true;
            return FS_FILE_OK;
        }
        unlinkat(folderFd_, name_.c_str(), 0);
        return FS_FILE_WRITEERROR;
    }
    if (errno != EEXIST)
        return FS_FILE_WRITEERROR;
    if (!overwrite)
        return FS_FILE_EXISTS;
    // A link never replaces: the file takes a hidden name first and is renamed over the old one.
    temporaryName_ = TemporaryName(name_, [this](const std::string& candidate) { return LinkAs(candidate); });
    if (temporaryName_.empty())
        return FS_FILE_WRITEERROR;
    return CommitNamed(overwrite);
}

int PendingFile::CommitNamed(bool overwrite)
{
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
