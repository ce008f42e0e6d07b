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

// Reads until the block is full or the file ends; the byte count, or -1 on a read error.
ssize_t ReadBlock(int fd, char* buffer, size_t size)
{
    size_t filled = 0;
    while (filled < size) {
        ssize_t count = read(fd, buffer + filled, size - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        filled += static_cast<size_t>(count);
    }
    return static_cast<ssize_t>(filled);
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

    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBlockSize]);
    if (!buffer)
        return FS_FILE_WRITEERROR;
    const long delayMs = DelayPerBlockMs();
    unsigned long long done = 0;
    for (;;) {
        ssize_t count = ReadBlock(sourceFd, buffer.get(), kBlockSize);
        if (count < 0)
            return FS_FILE_READERROR;
        if (count == 0)
            break;
        if (!WriteAll(target.fd(), buffer.get(), static_cast<size_t>(count)))
            return FS_FILE_WRITEERROR;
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
