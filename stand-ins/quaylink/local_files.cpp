#include "local_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "device_root.h"

namespace quaylink {
namespace {

// errno for something that is no regular file; 0 for a regular file.
int NotRegularError(const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    return S_ISREG(status.st_mode) ? 0 : EINVAL;
}

}  // namespace

std::optional<LocalTarget> OpenLocalTarget(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return std::nullopt;
    std::string whole(path);
    size_t slash = whole.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : whole.substr(0, slash);
    std::string name = slash == std::string::npos ? whole : whole.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    UniqueFd folderFd(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid())
        return std::nullopt;
    return LocalTarget{std::move(folderFd), std::move(name)};
}

OpenedFile OpenRegularFile(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return {};
    }
    // Looked at before it is opened, so that a FIFO or a device is never opened at all.
    struct stat before;
    if (stat(path, &before) != 0)
        return {};
    if (int error = NotRegularError(before)) {
        errno = error;
        return {};
    }
    UniqueFd file(open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened;
    if (!file.valid() || fstat(file.get(), &opened) != 0)
        return {};
    // Something else put in its place meanwhile is refused, as if it had been there all along.
    if (opened.st_dev != before.st_dev || opened.st_ino != before.st_ino) {
        errno = EINVAL;
        return {};
    }
    return {std::move(file), static_cast<unsigned long long>(opened.st_size)};
}

OpenedFile OpenRegularFile(const UniqueFd& pathFd)
{
    if (!pathFd.valid()) {
        errno = ENOENT;  // refused or missing: both read as a missing file
        return {};
    }
    struct stat status;
    if (fstat(pathFd.get(), &status) != 0)
        return {};
    if (int error = NotRegularError(status)) {
        errno = error;
        return {};
    }
    return {Reopen(pathFd, O_RDONLY), static_cast<unsigned long long>(status.st_size)};
}

}  // namespace quaylink
