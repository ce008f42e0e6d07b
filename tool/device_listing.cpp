/*
 * Walks device folders through the plug-in's find calls and answers questions about single
 * entries. VisitDeviceDir holds the one loop: ListDeviceDir collects what it hands out, and
 * FindDeviceEntry, on which IsDeviceLink rests, looks for a name in the listing of the parent
 * folder.
 */
#include "device_listing.h"

#include <cstring>

#include "plugin/plugin_api.h"

namespace {

// Closes the listing also when the visitor throws.
class FindHandle {
public:
    explicit FindHandle(FsFindHandle handle) : handle_(handle) { }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    ~FindHandle() { gPlugin.FsFindClose(handle_); }

private:
    FsFindHandle handle_;
};

}  // namespace

bool VisitDeviceDir(const std::string& folder, const std::function<void(const FsFindData&)>& visit)
{
    FsFindData entry;
    const FsFindHandle handle = gPlugin.FsFindFirst(folder.c_str(), &entry);
    if (handle == FS_INVALID_HANDLE)
        return false;
    // Made only once the handle is known to be valid, so a listing that never opened is not
    // closed.
    const FindHandle listing(handle);
    do {
        // A name that fills the whole array would have no end for strcmp or the visitor to find.
        entry.cFileName[sizeof entry.cFileName - 1] = '\0';
        if (strcmp(entry.cFileName, ".") != 0 && strcmp(entry.cFileName, "..") != 0)
            visit(entry);
    } while (gPlugin.FsFindNext(handle, &entry));
    return true;
}

bool ListDeviceDir(const std::string& folder, std::vector<FsFindData>& entries)
{
    entries.clear();
    return VisitDeviceDir(folder, [&entries](const FsFindData& entry) { entries.push_back(entry); });
}

bool IsFolderEntry(const FsFindData& entry)
{
    return (entry.dwFileAttributes & FS_ATTR_DIRECTORY) != 0;
}

bool IsLinkEntry(const FsFindData& entry)
{
    return (entry.dwFileAttributes & FS_ATTR_REPARSE_POINT) != 0;
}

bool FindDeviceEntry(const std::string& path, FsFindData& found)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    const std::string name = path.substr(slash + 1);
    bool isThere = false;
    // The visitor cannot end the walk early, so isThere keeps the first match. "/Books/a.pdf" is
    // looked up in "/Books", and "/Books" in "/".
    VisitDeviceDir(slash == 0 ? "/" : path.substr(0, slash), [&](const FsFindData& entry) {
        if (!isThere && name == entry.cFileName) {
            found = entry;
            isThere = true;
        }
    });
    return isThere;
}

bool IsDeviceLink(const std::string& path)
{
    FsFindData entry;
    return FindDeviceEntry(path, entry) && IsLinkEntry(entry);
}

uint64_t EntrySize(const FsFindData& entry)
{
    // Widened before the shift, so that the high half is not lost: high 1 and low 5 give
    // 4294967301.
    return (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
}
