#include "file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "pending_file.h"
#include "plugin/fs_plugin.h"
#include "plugin_state.h"

namespace quaylink {
namespace {

// Large blocks: a device link pays per request, not per byte.
constexpr size_t kBlockSize = 4 * 1024 * 1024;
constexpr long kLongestDelayMs = 60 * 1000;

long DelayPerBlockMs()
{
    const char* text = std::getenv("QUAYLINK_DELAY_MS");
    if (text == nullptr || text[0] == '\0')
        return 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value <= 0)
        return 0;
    return std::min(value, kLongestDelayMs);
}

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

// Moves the bytes of one open file to another from their current offsets: inside the kernel with
// copy_file_range where the two file systems allow it, else through a buffer.
class BlockMover {
public:
    BlockMover(int from, int to) : from_(from), to_(to) { }

    // Moves up to `size` (at most kBlockSize) bytes: the count, less than size only at the end of
    // the source, or -1 with failure() FS_FILE_READERROR or FS_FILE_WRITEERROR.
    ssize_t Move(size_t size)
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

    int failure() const { return failure_; }

private:
    ssize_t MoveInKernel(size_t size)
    {
        ssize_t count;
        do
            count = copy_file_range(from_, nullptr, to_, nullptr, size, 0);
        while (count < 0 && errno == EINTR);
        if (count > 0 || (count == 0 && movedInKernel_)) {
            movedInKernel_ = movedInKernel_ || count > 0;
            return count;
        }
        // Another file system (EXDEV, EINVAL, EOPNOTSUPP, ENOSYS), or a failure that the buffer
        // tells apart as a read or a write one; and a file whose size its file system does not
        // report (/proc) gives 0 before its end. The buffer takes over from the offsets reached.
        inKernel_ = false;
        return MoveThroughBuffer(size);
    }

    ssize_t MoveThroughBuffer(size_t size)
    {
        if (!buffer_)
            buffer_.reset(new (std::nothrow) char[kBlockSize]);
        if (!buffer_) {
            failure_ = FS_FILE_WRITEERROR;
            return -1;
        }
        ssize_t count;
        do
            count = read(from_, buffer_.get(), std::min(size, kBlockSize));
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

    int from_;
    int to_;
    bool inKernel_ = true;
    bool movedInKernel_ = false;
    std::unique_ptr<char[]> buffer_;  // only once the kernel cannot copy
    int failure_ = FS_FILE_OK;
};

int Percent(unsigned long long done, unsigned long long total)
{
    if (total == 0 || done >= total)
        return 100;
    return static_cast<int>(done * 100 / total);
}

bool EntryExists(int folderFd, const std::string& name)
{
    struct stat status;
    return fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

int CopyIntoFolder(int sourceFd, int folderFd, const std::string& name, bool overwrite, const CopyNames& names)
{
    if (!overwrite && EntryExists(folderFd, name))
        return FS_FILE_EXISTS;
    struct stat source;
    if (fstat(sourceFd, &source) != 0)
        return FS_FILE_READERROR;
    const unsigned long long total = static_cast<unsigned long long>(source.st_size);

    if (ProgressAsksAbort(names.source, names.target, 0))
        return FS_FILE_USERABORT;
    PendingFile target(folderFd, name);
    if (!target.valid())
        return FS_FILE_WRITEERROR;

    BlockMover mover(sourceFd, target.fd());
    const long delayMs = DelayPerBlockMs();
    unsigned long long done = 0;
    for (;;) {
        ssize_t count = mover.Move(kBlockSize);
        if (count < 0)
            return mover.failure();
        if (count == 0)
            break;
        done += static_cast<unsigned long long>(count);
        if (delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        if (ProgressAsksAbort(names.source, names.target, Percent(done, total)))
            return FS_FILE_USERABORT;
        if (static_cast<size_t>(count) < kBlockSize)
            break;
    }

    int result = target.Commit(overwrite);
    if (result != FS_FILE_OK)
        return result;
    ProgressAsksAbort(names.source, names.target, 100);  // the file is in place: too late to abort
    return FS_FILE_OK;
}

}  // namespace quaylink
