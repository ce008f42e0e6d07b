#include "device_root.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace quaylink {
namespace {

// The elements of an absolute device path; nothing for a path that is not absolute or has a "."
// or ".." element. Empty elements ("//", a trailing "/") are dropped.
std::optional<std::vector<std::string>> SplitDevicePath(const char* devicePath)
{
    if (devicePath == nullptr || devicePath[0] != '/')
        return std::nullopt;
    std::vector<std::string> elements;
    std::string path(devicePath);
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string element = path.substr(start, end - start);
        if (element == "." || element == "..")
            return std::nullopt;
        if (!element.empty())
            elements.push_back(std::move(element));
        start = end + 1;
    }
    return elements;
}

// The first `count` elements as a path relative to the root; "." for none.
std::string Relative(const std::vector<std::string>& elements, size_t count)
{
    if (count == 0)
        return ".";
    std::string path = elements[0];
    for (size_t i = 1; i < count; ++i)
        path += "/" + elements[i];
    return path;
}

std::string ProcFdPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// The kernel answers these when it cannot resolve with openat2 here: no such call (an old kernel,
// a sandbox that filters it), a flag it does not know, or a rename elsewhere during the look-up.
bool Openat2Unavailable(int error)
{
    return error == ENOSYS || error == EPERM || error == E2BIG || error == EINVAL || error == EAGAIN;
}

// What openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS does, one element at a time: no element
// has "." or "..", and none may be a symbolic link, so the walk never leaves the folder.
UniqueFd WalkWithoutLinks(int folderFd, const std::string& relative, int flags)
{
    UniqueFd current(openat(folderFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    size_t start = 0;
    while (current.valid() && relative != "." && start <= relative.size()) {
        size_t end = relative.find('/', start);
        const bool last = end == std::string::npos;
        if (last)
            end = relative.size();
        const std::string element = relative.substr(start, end - start);
        const int elementFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC | (last ? flags : O_DIRECTORY);
        current = UniqueFd(openat(current.get(), element.c_str(), elementFlags));
        struct stat status;
        // O_PATH with O_NOFOLLOW opens a link itself rather than failing.
        if (last && current.valid() && (fstat(current.get(), &status) != 0 || S_ISLNK(status.st_mode)))
            return UniqueFd();
        start = end + 1;
    }
    return current;
}

}  // namespace

std::optional<DeviceRoot> DeviceRoot::Find()
{
    // A run names one root; resolving it for every call would walk its real path once per file.
    static std::string resolvedFor;
    static std::shared_ptr<const Resolved> resolved;
    const char* variable = std::getenv("QUAYLINK_ROOT");
    if (variable == nullptr || variable[0] == '\0')
        return std::nullopt;
    if (!resolved || resolvedFor != variable) {
        resolved = Resolve(variable);
        resolvedFor = variable;
    }
    if (!resolved)
        return std::nullopt;
    return DeviceRoot(resolved);
}

std::shared_ptr<const DeviceRoot::Resolved> DeviceRoot::Resolve(const char* variable)
{
    char* real = realpath(variable, nullptr);
    if (real == nullptr)
        return nullptr;
    auto resolved = std::make_shared<Resolved>();
    resolved->path = real;
    std::free(real);
    resolved->folder = UniqueFd(open(resolved->path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!resolved->folder.valid())
        return nullptr;
    return resolved;
}

UniqueFd DeviceRoot::OpenInside(int folderFd, const char* relative, int flags) const
{
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_PATH | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    const long fd = syscall(SYS_openat2, folderFd, relative, &how, sizeof how);
    if (fd >= 0)
        return UniqueFd(static_cast<int>(fd));
    if (!Openat2Unavailable(errno))
        return UniqueFd();
    return WalkWithoutLinks(folderFd, relative, flags);
}

UniqueFd DeviceRoot::Open(const char* devicePath) const
{
    auto elements = SplitDevicePath(devicePath);
    if (!elements)
        return UniqueFd();
    return OpenInside(resolved_->folder.get(), Relative(*elements, elements->size()).c_str(), 0);
}

std::optional<EntryInside> DeviceRoot::Entry(const char* devicePath) const
{
    auto elements = SplitDevicePath(devicePath);
    if (!elements || elements->empty())
        return std::nullopt;
    const std::string folderPath = Relative(*elements, elements->size() - 1);
    UniqueFd folder = OpenInside(resolved_->folder.get(), folderPath.c_str(), O_DIRECTORY);
    if (!folder.valid())
        return std::nullopt;
    return EntryInside{std::move(folder), elements->back()};
}

bool DeviceRoot::Holds(const char* name) const
{
    struct stat status;
    return fstatat(resolved_->folder.get(), name, &status, AT_SYMLINK_NOFOLLOW) == 0;
}

UniqueFd Reopen(const UniqueFd& pathFd, int flags)
{
    if (!pathFd.valid())
        return UniqueFd();
    return UniqueFd(open(ProcFdPath(pathFd.get()).c_str(), flags | O_CLOEXEC));
}

}  // namespace quaylink
