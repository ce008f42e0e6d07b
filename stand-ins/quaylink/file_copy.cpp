/*
 * Copies an open file in blocks into a PendingFile, which takes the real name only in Commit.
 * Early returns leave the clean-up to its destructor, so a failed, aborted or oversized copy shows
 * nothing under the target name. Progress is reckoned from the size the source had when it was
 * opened.
 */
#include "file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "block_mover.h"
#include "fs_plugin.h"
#include "pending_file.h"
#include "plugin_state.h"

namespace quaylink {
namespace {

// Large blocks: a device link pays per request, not per byte.
constexpr size_t kBlockSize = 4 * 1024 * 1024;
constexpr long kLongestDelayMs = 60 * 1000;

long DelayPerBlockMs()
{
    // The whole text must be a number above zero: "12x" gives no delay, and "90000" is cut to
    // 60000.
    const char* text = std::getenv("QUAYLINK_DELAY_MS");
    if (text == nullptr || text[0] == '\0')
        return 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value <= 0)
        return 0;
    return std::min(value, kLongestDelayMs);
}

int Percent(unsigned long long done, unsigned long long total)
{
    // Keeps an empty file from dividing by zero, and a source that grew while being copied from
    // going past 100.
    if (total == 0 || done >= total)
        return 100;
    return static_cast<int>(done * 100 / total);
}

bool EntryExists(int folderFd, const std::string& name)
{
    // A dangling link counts as a taken name too.
    struct stat status;
    return fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

int CopyIntoFolder(const OpenedFile& source, int folderFd, const std::string& name, bool overwrite,
                   const CopyNames& names, std::optional<unsigned long long> room)
{
    // Spares a needless copy; a name taken later is still caught by Commit.
    if (!overwrite && EntryExists(folderFd, name))
        return FS_FILE_EXISTS;
    const unsigned long long total = source.size;

    if (ProgressAsksAbort(names.source, names.target, 0))
        return FS_FILE_USERABORT;
    PendingFile target(folderFd, name);
    if (!target.valid())
        return FS_FILE_WRITEERROR;

    BlockMover mover(source.fd.get(), target.fd(), total);
    const long delayMs = DelayPerBlockMs();
    unsigned long long done = 0;
    for (;;) {
        ssize_t count = mover.Move(kBlockSize);
        if (count < 0)
            return mover.failure();
        if (count == 0)
            break;
        done += static_cast<unsigned long long>(count);
        // Filling the room exactly is allowed; one byte more fails.
        if (room && done > *room)
            return FS_FILE_WRITEERROR;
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
