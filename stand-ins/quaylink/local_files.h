// The computer's side of a copy: local paths as the caller gives them, not confined to the device.
#pragma once

#include <optional>
#include <string>

#include "unique_fd.h"

namespace quaylink {

// The folder of a local path, open as O_PATH, and the path's last element.
struct LocalTarget {
    UniqueFd folder;
    std::string name;
};

// Nothing when the path is empty, ends in "/" or its folder cannot be opened.
std::optional<LocalTarget> OpenLocalTarget(const char* path);

// A regular file open for reading, and its size when it was opened.
struct OpenedFile {
    UniqueFd fd;
    unsigned long long size = 0;
};

// Opens a regular file for reading without blocking on anything else (a FIFO, a device): the
// descriptor, or invalid with errno set (EISDIR/EINVAL for something that is no regular file).
OpenedFile OpenRegularFile(const char* path);
// The same for an O_PATH descriptor that pins the file.
OpenedFile OpenRegularFile(const UniqueFd& pathFd);

}  // namespace quaylink
