#include "device_space.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "failure_controls.h"

namespace quaylink {
namespace {

// The sizes of the regular files in the open folder and below, never through a link; a folder
// entry whose name starts with a dot is left out when skipDotFiles is set.
unsigned long long BytesBelow(int folderFd, bool skipDotFiles)
{
    DIR* folder = fdopendir(folderFd);
    if (folder == nullptr) {
        close(folderFd);
        return 0;
    }
    unsigned long long bytes = 0;
    while (const dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0 ||
            (skipDotFiles && entry->d_name[0] == '.'))
            continue;
        struct stat status;
        if (fstatat(dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(status.st_mode)) {
            bytes += static_cast<unsigned long long>(status.st_size);
        } else if (S_ISDIR(status.st_mode)) {
            const int child = openat(dirfd(folder), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                bytes += BytesBelow(child, false);
        }
    }
    closedir(folder);
    return bytes;
}

}  // namespace

std::optional<unsigned long long> RoomLeft(const DeviceRoot& root)
{
    const std::optional<unsigned long long> capacity = Capacity(root);
    if (!capacity)
        return std::nullopt;
    const UniqueFd rootFolder = Reopen(root.Open("/"), O_RDONLY | O_DIRECTORY);
    if (!rootFolder.valid())
        return 0;
    const unsigned long long used = BytesBelow(dup(rootFolder.get()), true);
    return used < *capacity ? *capacity - used : 0;
}

}  // namespace quaylink
