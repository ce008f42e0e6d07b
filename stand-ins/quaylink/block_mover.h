// Moving the bytes of one open file to another: inside the kernel with copy_file_range where the
// two file systems allow it, else through a buffer.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>

namespace quaylink {

class BlockMover {
public:
    // Moves from both files' current offsets on; neither descriptor is owned. expectedSize, the
    // source's size as far as known, bounds the buffer a small file needs.
    BlockMover(int from, int to, unsigned long long expectedSize)
        : from_(from), to_(to), bufferSize_(BufferSizeFor(expectedSize))
    {
    }

    // Moves up to `size` bytes: the count, less than size only at the end of the source, or -1
    // with failure() FS_FILE_READERROR or FS_FILE_WRITEERROR.
    ssize_t Move(size_t size);
    int failure() const { return failure_; }

private:
    static size_t BufferSizeFor(unsigned long long expectedSize);

    // copy_file_range until the kernel declines; then the buffer goes on from the offsets reached.
    ssize_t MoveInKernel(size_t size);
    ssize_t MoveThroughBuffer(size_t size);

    int from_;
    int to_;
    size_t bufferSize_;
    bool inKernel_ = true;
    bool movedInKernel_ = false;
    std::unique_ptr<char[]> buffer_;  // only once the kernel cannot copy
    int failure_ = 0;
};

}  // namespace quaylink
