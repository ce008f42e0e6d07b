#include "root_files.h"

#include <fnmatch.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "local_files.h"

namespace quaylink {

std::optional<std::string> ReadRootFile(const DeviceRoot& root, const char* name, size_t maxBytes)
{
    UniqueFd file = OpenRegularFile(root.Open((std::string("/") + name).c_str()));
    if (!file.valid())
        return std::nullopt;
    std::string contents(maxBytes, '\0');
    size_t filled = 0;
    while (filled < maxBytes) {
        ssize_t count = read(file.get(), &contents[filled], maxBytes - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        filled += static_cast<size_t>(count);
    }
    contents.resize(filled);
    return contents;
}

bool RootFileHasLineWhere(const DeviceRoot& root, const char* name, const std::function<bool(std::string_view)>& test)
{
    constexpr size_t kMaxBytes = 1 << 20;
    auto contents = ReadRootFile(root, name, kMaxBytes);
    if (!contents)
        return false;
    // Split by hand: a string stream would bring the C++ locale machinery into the plug-in, which
    // every `bookferry -ping` then maps and relocates.
    std::string_view rest(*contents);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        if (test(rest.substr(0, end)))
            return true;
        if (end == std::string_view::npos)
            return false;
        rest.remove_prefix(end + 1);
    }
    return false;
}

bool RootFileHasLine(const DeviceRoot& root, const char* name, const char* line)
{
    return line != nullptr &&
           RootFileHasLineWhere(root, name, [line](std::string_view candidate) { return candidate == line; });
}

bool RootFileHasLineMatching(const DeviceRoot& root, const char* name, const std::string& text)
{
    return RootFileHasLineWhere(root, name, [&text](std::string_view pattern) {
        return fnmatch(std::string(pattern).c_str(), text.c_str(), 0) == 0;
    });
}

}  // namespace quaylink
