// The picture reader reads files. An anonymous memory file hands it a part's bytes under a path of
// its own, so that pictures from the archive are judged and converted by the same rules as picture
// files, and a killed run leaves no file behind.
#include "docx_pictures.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace foliomake {
namespace {

bool WriteAll(int fd, const std::string& bytes)
{
    for (size_t written = 0; written < bytes.size();) {
        const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

std::optional<PictureFile> PictureOfBytes(const std::string& bytes)
{
    const int fd = memfd_create("foliomake-picture", MFD_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<PictureFile> picture;
    if (WriteAll(fd, bytes))
        picture = LoadPicture("/proc/self/fd/" + std::to_string(fd));
    close(fd);
    return picture;
}

}  // namespace foliomake
