#include "device_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

#include "device_root.h"
#include "failure_controls.h"

namespace quaylink {
namespace {

// The folder is read with getdents64 straight into the listing: a DIR stream would cost three
// more calls for each folder of a walk.
struct Listing {
    UniqueFd folder;
    struct stat ownStatus;  // of the listed folder, for "." and ".."
    int dotsGiven = 0;
    size_t nextRecord = 0;  // in records, which holds `filled` bytes
    size_t filled = 0;
    alignas(dirent64) char records[32 * 1024];
};

// The listings given out and not yet closed, so a stray handle is never taken for one.
std::set<Listing*> openListings;

// Windows file time: 100-nanosecond intervals since 1601-01-01.
FsFileTime FileTime(const struct timespec& time)
{
    constexpr long long kSecondsFrom1601To1970 = 11644473600LL;
    unsigned long long ticks =
        static_cast<unsigned long long>(time.tv_sec + kSecondsFrom1601To1970) * 10000000ULL + time.tv_nsec / 100;
    return FsFileTime{static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32)};
}

void Fill(FsFindData* data, const char* name, size_t nameLength, const struct stat& status)
{
    std::memset(data, 0, sizeof *data);
    const bool isFolder = S_ISDIR(status.st_mode);
    const bool isLink = S_ISLNK(status.st_mode);
    // A device reports no size for a folder (not the file system's block size) nor for a link.
    const unsigned long long size = isFolder || isLink ? 0 : static_cast<unsigned long long>(status.st_size);
    data->dwFileAttributes = isFolder ? uint32_t{FS_ATTR_DIRECTORY} : isLink ? uint32_t{FS_ATTR_REPARSE_POINT} : 0;
    data->ftCreationTime = FileTime(status.st_ctim);
    data->ftLastAccessTime = FileTime(status.st_atim);
    data->ftLastWriteTime = FileTime(status.st_mtim);
    data->nFileSizeHigh = static_cast<uint32_t>(size >> 32);
    data->nFileSizeLow = static_cast<uint32_t>(size);
    std::memcpy(data->cFileName, name, std::min(nameLength, sizeof data->cFileName - 1));
}

// The status of an entry as the device shows it: files, folders and links, a link as itself (what
// it leads to is never looked at, so that no walk is led into another folder or out of the root);
// nothing else is shown.
bool EntryStatus(const Listing& listing, const char* name, size_t nameLength, struct stat& status)
{
    if (nameLength >= FS_MAX_PATH)
        return false;
    if (fstatat(listing.folder.get(), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return S_ISDIR(status.st_mode) || S_ISREG(status.st_mode) || S_ISLNK(status.st_mode);
}

// The next name the folder holds, "." and ".." among them; nullptr at its end or when it cannot
// be read further.
const char* NextName(Listing& listing)
{
    if (listing.nextRecord == listing.filled) {
        const ssize_t count = getdents64(listing.folder.get(), listing.records, sizeof listing.records);
        if (count <= 0)
            return nullptr;
        listing.nextRecord = 0;
        listing.filled = static_cast<size_t>(count);
    }
    const auto* record = reinterpret_cast<const dirent64*>(listing.records + listing.nextRecord);
    listing.nextRecord += record->d_reclen;
    return record->d_name;
}

bool NextEntry(Listing& listing, FsFindData* data)
{
    if (listing.dotsGiven < 2) {
        const char* dots = listing.dotsGiven == 0 ? "." : "..";
        Fill(data, dots, std::strlen(dots), listing.ownStatus);
        ++listing.dotsGiven;
        return true;
    }
    while (const char* name = NextName(listing)) {
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const size_t nameLength = std::strlen(name);
        struct stat status;
        if (!EntryStatus(listing, name, nameLength, status))
            continue;
        Fill(data, name, nameLength, status);
        return true;
    }
    return false;
}

// The folder the O_PATH descriptor pins, opened for reading through "." below it, which costs far
// less than Reopen's /proc path; a folder that may be read but not entered opens only that way.
UniqueFd OpenFolder(const UniqueFd& pathFd)
{
    if (!pathFd.valid())
        return UniqueFd();
    UniqueFd folder(openat(pathFd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid() && errno == EACCES)
        return Reopen(pathFd, O_RDONLY | O_DIRECTORY);
    return folder;
}

Listing* Find(FsFindHandle handle)
{
    auto found = openListings.find(reinterpret_cast<Listing*>(handle));
    return found == openListings.end() ? nullptr : *found;
}

}  // namespace

FsFindHandle FindFirst(const char* path, FsFindData* findData)
{
    if (findData == nullptr)
        return FS_INVALID_HANDLE;
    auto root = DeviceRoot::Find();
    // A device seldom has the file: a look at the root costs far less than trying to open it.
    if (!root || ReadRefused(*root, path))
        return FS_INVALID_HANDLE;
    UniqueFd folder = OpenFolder(root->Open(path));
    struct stat ownStatus;
    if (!folder.valid() || fstat(folder.get(), &ownStatus) != 0)
        return FS_INVALID_HANDLE;
    // Not make_unique: zeroing the record buffer would cost more than reading the folder into it.
    std::unique_ptr<Listing> listing(new Listing);
    listing->folder = std::move(folder);
    listing->ownStatus = ownStatus;
    NextEntry(*listing, findData);
    openListings.insert(listing.get());
    return reinterpret_cast<FsFindHandle>(listing.release());
}

int FindNext(FsFindHandle handle, FsFindData* findData)
{
    Listing* listing = Find(handle);
    if (listing == nullptr || findData == nullptr)
        return 0;
    return NextEntry(*listing, findData) ? 1 : 0;
}

void FindClose(FsFindHandle handle)
{
    Listing* listing = Find(handle);
    if (listing == nullptr)
        return;
    openListings.erase(listing);
    delete listing;
}

}  // namespace quaylink
