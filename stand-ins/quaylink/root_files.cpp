/*
 * Reads a file of the device root into a string through OpenRegularFile, so a folder or a FIFO
 * gives nothing; longer contents are cut at maxBytes without notice.
 */
#include "root_files.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "local_files.h"

namespace quaylink {

std::optional<std::string> ReadRootFile(const DeviceRoot& root, const char* name, size_t maxBytes)
{
    const OpenedFile file = OpenRegularFile(root.Open((std::string("/") + name).c_str()));
    if (!file.fd.valid())
        return std::nullopt;
    std::string contents(maxBytes, '\0');
    size_t filled = 0;
    // One read may give less than asked for, and a signal may interrupt it.
    while (filled < maxBytes) {
        ssize_t count = read(file.fd.get(), &contents[filled], maxBytes - filled);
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

}  // namespace quaylink
