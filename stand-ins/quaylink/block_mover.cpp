#include "block_mover.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "fs_plugin.h"

namespace quaylink {
namespace {

bool WriteAll(int fd, const char* buffer, size_t size)
{
    while (size > 0) {
        ssize_t count = write(fd, buffer, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        buffer += count;
        size -= static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

size_t BlockMover::BufferSizeFor(unsigned long long expectedSize)
{
    // A file that grows, or one whose file system reports no size (/proc), still goes in blocks
    // of a reasonable size.
    constexpr unsigned long long kSmallest = 64 * 1024;
    constexpr unsigned long long kLargest = 4 * 1024 * 1024;
    return static_cast<size_t>(std::clamp(expectedSize, kSmallest, kLargest));
}

ssize_t BlockMover::Move(size_t size)
{
    size_t moved = 0;
    while (moved < size) {
        ssize_t count = inKernel_ ? MoveInKernel(size - moved) : MoveThroughBuffer(size - moved);
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        moved += static_cast<size_t>(count);
    }
    return static_cast<ssize_t>(moved);
}

ssize_t BlockMover::MoveInKernel(size_t size)
{
    ssize_t count;
    do
        count = copy_file_range(from_, nullptr, to_, nullptr, size, 0);
    while (count < 0 && errno == EINTR);
    if (count > 0 || (count == 0 && movedInKernel_)) {
        movedInKernel_ = true;
        return count;
    }
    // Another file system (EXDEV, EINVAL, EOPNOTSUPP, ENOSYS), or a failure that the buffer tells
    // apart as a read or a write one; and a file whose size its file system does not report
    // (/proc) may give 0 before its end.
    inKernel_ = false;
    return MoveThroughBuffer(size);
}

ssize_t BlockMover::MoveThroughBuffer(size_t size)
{
    if (!buffer_)
        buffer_.reset(new (std::nothrow) char[bufferSize_]);
    if (!buffer_) {
        failure_ = FS_FILE_WRITEERROR;
        return -1;
    }
    ssize_t count;
    do
        count = read(from_, buffer_.get(), std::min(size, bufferSize_));
    while (count < 0 && errno == EINTR);
    if (count < 0) {
        failure_ = FS_FILE_READERROR;
        return -1;
    }
    if (!WriteAll(to_, buffer_.get(), static_cast<size_t>(count))) {
        failure_ = FS_FILE_WRITEERROR;
        return -1;
    }
    return count;
}

}  // namespace quaylink
