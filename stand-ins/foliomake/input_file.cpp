// Opens without blocking, so that a FIFO is refused instead of waited on, and reads in blocks up
// to the limit, whatever size the file claims.
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "errors.h"

namespace foliomake {
namespace {

// An InputFile owns its descriptor from construction until the destructor closes it or Release
// hands it over. ReadAll continues from the descriptor's current position, so a second call finds
// the end at once and returns an empty string.
std::string Megabytes(size_t bytes)
{
    return std::to_string(bytes / kMegabyte) + " MB";
}

}  // namespace

InputFile::InputFile(const std::string& path) : path_(path)
{
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        throw ConversionError("cannot read " + path + ": " + std::strerror(errno));
    struct stat status;
    if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd_);
        // The destructor does not run when a constructor throws, so the descriptor is closed here
        // by hand.
        fd_ = -1;
        throw ConversionError("cannot read " + path + ": not a regular file");
    }
    size_ = static_cast<size_t>(status.st_size);
    // Non-blocking mode served only the open; later reads through this descriptor wait for data as
    // usual.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

InputFile::~InputFile()
{
    if (fd_ >= 0)
        close(fd_);
}

int InputFile::Release()
{
    const int fd = fd_;
    // With -1 here the destructor skips its close, and the caller's descriptor stays open.
    fd_ = -1;
    return fd;
}

std::string InputFile::ReadAll(size_t limit)
{
    if (size_ > limit)
        throw ConversionError(path_ + " is larger than " + Megabytes(limit));
    std::string bytes;
    bytes.reserve(size_);
    char block[65536];
    for (;;) {
        const ssize_t got = read(fd_, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw ConversionError("cannot read " + path_ + ": " + std::strerror(errno));
        if (got == 0)
            return bytes;
        // Checked before appending, since a file may yield more than the size taken at opening.
        if (bytes.size() + static_cast<size_t>(got) > limit)
            throw ConversionError(path_ + " is larger than " + Megabytes(limit));
        bytes.append(block, static_cast<size_t>(got));
    }
}

std::string ReadInputFile(const std::string& path, size_t limit)
{
    return InputFile(path).ReadAll(limit);
}

}  // namespace foliomake
