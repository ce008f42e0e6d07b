#include "root_files.h"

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

bool RootFileHasLine(const DeviceRoot& root, const char* name, const char* line)
{
    constexpr size_t kMaxBytes = 1 << 20;
    auto contents = ReadRootFile(root, name, kMaxBytes);
    if (!contents || line == nullptr)
        return false;
    // Split by hand: a string stream would bring the C++ locale machinery into the plug-in, which
    // every `bookferry -ping` then maps and relocates.
    std::string_view rest(*contents);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        if (rest.substr(0, end) == line)
            return true;
        if (end == std::string_view::npos)
            return false;
        rest.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace quaylink
