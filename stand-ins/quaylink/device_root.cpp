#include "device_root.h"

#include <fcntl.h>
#include <limits.h>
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

// Where an open descriptor really is, as the kernel resolved it; empty when unknown.
std::string RealLocation(int fd)
{
    char buffer[PATH_MAX + 1];
    ssize_t length = readlink(ProcFdPath(fd).c_str(), buffer, sizeof buffer);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof buffer))
        return "";
    return std::string(buffer, static_cast<size_t>(length));
}

bool IsInside(const std::string& location, const std::string& root)
{
    if (location.empty())
        return false;
    if (root == "/")
        return location[0] == '/';
    return location == root || (location.size() > root.size() && location.compare(0, root.size(), root) == 0 &&
                                location[root.size()] == '/');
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
    how.resolve = RESOLVE_BENEATH;
    long fd = syscall(SYS_openat2, folderFd, relative, &how, sizeof how);
    if (fd >= 0)
        return UniqueFd(static_cast<int>(fd));
    // Only a missing or unreachable path is a final answer. The kernel refuses every step out of
    // the folder, also one that comes back into the root (an absolute link, a link to a sibling
    // folder); a kernel or sandbox may lack openat2; a concurrent rename makes it give up. Then
    // the object reached is kept only if its real location lies inside the root.
    if (errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == ELOOP || errno == ENAMETOOLONG)
        return UniqueFd();
    return KeepInside(UniqueFd(openat(folderFd, relative, flags | O_PATH | O_CLOEXEC)));
}

UniqueFd DeviceRoot::KeepInside(UniqueFd fd) const
{
    if (!fd.valid() || !IsInside(RealLocation(fd.get()), path()))
        return UniqueFd();
    return fd;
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
