#include "device_root.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>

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

std::string Join(const std::string& root, const std::vector<std::string>& elements, size_t count)
{
    std::string path = root;
    for (size_t i = 0; i < count; ++i) {
        if (path.empty() || path.back() != '/')
            path += '/';
        path += elements[i];
    }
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
    const char* variable = std::getenv("QUAYLINK_ROOT");
    if (variable == nullptr || variable[0] == '\0')
        return std::nullopt;
    char* real = realpath(variable, nullptr);
    if (real == nullptr)
        return std::nullopt;
    std::string path(real);
    std::free(real);
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return DeviceRoot(std::move(path));
}

UniqueFd DeviceRoot::KeepInside(UniqueFd fd) const
{
    if (!fd.valid() || !IsInside(RealLocation(fd.get()), path_))
        return UniqueFd();
    return fd;
}

UniqueFd DeviceRoot::Open(const char* devicePath) const
{
    auto elements = SplitDevicePath(devicePath);
    if (!elements)
        return UniqueFd();
    std::string path = Join(path_, *elements, elements->size());
    return KeepInside(UniqueFd(open(path.c_str(), O_PATH | O_CLOEXEC)));
}

UniqueFd DeviceRoot::OpenAt(int folderFd, const char* name) const
{
    return KeepInside(UniqueFd(openat(folderFd, name, O_PATH | O_CLOEXEC)));
}

std::optional<EntryInside> DeviceRoot::Entry(const char* devicePath) const
{
    auto elements = SplitDevicePath(devicePath);
    if (!elements || elements->empty())
        return std::nullopt;
    std::string folderPath = Join(path_, *elements, elements->size() - 1);
    UniqueFd folder = KeepInside(UniqueFd(open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)));
    if (!folder.valid())
        return std::nullopt;
    return EntryInside{std::move(folder), elements->back()};
}

bool DeviceRoot::Holds(const char* name) const
{
    struct stat status;
    return fstatat(AT_FDCWD, Join(path_, {name}, 1).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

UniqueFd Reopen(const UniqueFd& pathFd, int flags)
{
    if (!pathFd.valid())
        return UniqueFd();
    return UniqueFd(open(ProcFdPath(pathFd.get()).c_str(), flags | O_CLOEXEC));
}

}  // namespace quaylink
