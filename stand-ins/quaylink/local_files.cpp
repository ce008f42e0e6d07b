#include "local_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "device_root.h"

namespace quaylink {
namespace {

// errno for a descriptor that is open but no regular file; 0 for a regular file.
int NotRegularError(int fd)
{
    struct stat status;
    if (fstat(fd, &status) != 0)
        return errno;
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

UniqueFd OpenRegularFile(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return UniqueFd();
    }
    UniqueFd pinned(open(path, O_PATH | O_CLOEXEC));
    return OpenRegularFile(pinned);
}

UniqueFd OpenRegularFile(const UniqueFd& pathFd)
{
    if (!pathFd.valid()) {
        errno = ENOENT;  // refused or missing: both read as a missing file
        return UniqueFd();
    }
    if (int error = NotRegularError(pathFd.get())) {
        errno = error;
        return UniqueFd();
    }
    return Reopen(pathFd, O_RDONLY);
}

}  // namespace quaylink
