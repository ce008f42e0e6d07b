#include "device_files.h"

#include <vector>

#include "device_listing.h"
#include "output.h"
#include "platform/cancel_signals.h"
#include "platform/local_files.h"
#include "plugin/plugin_api.h"

int GetIOSDir(const std::string& deviceFolder, const std::string& localFolder, int& count)
{
    std::vector<FsFindData> entries;
    if (!ListDeviceDir(deviceFolder, entries))
        return 0;
    // The walk goes on past a failure, but the caller must learn that the copy is not whole.
    bool whole = MakeDir(localFolder);
    for (const FsFindData& entry : entries) {
        if (CancelRequested())
            return 0;
        // A link may lead into another book, to the catalogues or round in a loop: it is no part of the book.
        if (IsLinkEntry(entry))
            continue;
        const std::string deviceChild = deviceFolder + "/" + entry.cFileName;
        const std::string localChild = localFolder + "/" + entry.cFileName;
        if (IsFolderEntry(entry)) {
            MakeDir(localChild);
            if (GetIOSDir(deviceChild, localChild, count) == 0)
                whole = false;
        } else {
            const int result =
                gPlugin.FsGetFile(deviceChild.c_str(), localChild.c_str(), FS_COPYFLAGS_OVERWRITE, nullptr);
            PrintLine("[%d] GetIOSFile: '%s'=>'%s', return %d\n", count, deviceChild.c_str(), localChild.c_str(),
                      result);
            if (result != FS_FILE_OK)
                whole = false;
        }
        ++count;
    }
    return whole ? 1 : 0;
}

namespace {

// Removes everything inside a device folder, the deepest first; each removal is reported with the
// counter when report is set. 0 when the folder cannot be listed.
int RemoveContents(const std::string& deviceFolder, int& count, bool report)
{
    std::vector<FsFindData> entries;
    if (!ListDeviceDir(deviceFolder, entries))
        return 0;
    for (const FsFindData& entry : entries) {
        const std::string child = deviceFolder + "/" + entry.cFileName;
        // A link goes as itself; what it leads to belongs to some other folder.
        if (IsFolderEntry(entry) && !IsLinkEntry(entry)) {
            RemoveContents(child, count, report);
            const int result = gPlugin.FsRemoveDir(child.c_str());
            if (report)
                PrintLine("[%d] RemoveIOSDir: '%s', return %d\n", count, child.c_str(), result);
        } else {
            const int result = gPlugin.FsDeleteFile(child.c_str());
            if (report)
                PrintLine("[%d] RemoveIOSFile: '%s', return %d\n", count, child.c_str(), result);
        }
        ++count;
    }
    return 1;
}

}  // namespace

int RemoveIOSDirContents(const std::string& deviceFolder, int& count)
{
    return RemoveContents(deviceFolder, count, true);
}

bool RemoveQuietly(const std::string& devicePath, bool isFolder)
{
    if (!isFolder)
        return gPlugin.FsDeleteFile(devicePath.c_str()) != 0;
    int count = 0;
    RemoveContents(devicePath, count, false);
    return gPlugin.FsRemoveDir(devicePath.c_str()) != 0;
}

int RemoveIOSDir(const std::string& deviceFolder, int& count)
{
    if (IsDeviceLink(deviceFolder)) {
        const int result = gPlugin.FsDeleteFile(deviceFolder.c_str());
        PrintLine("[%d] RemoveIOSFile: '%s', return %d\n", count, deviceFolder.c_str(), result);
        return result;
    }
    RemoveIOSDirContents(deviceFolder, count);
    const int result = gPlugin.FsRemoveDir(deviceFolder.c_str());
    PrintLine("[%d] RemoveIOSDir: '%s', return %d\n", count, deviceFolder.c_str(), result);
    return result;
}

namespace {

// The file a link in an unpacked book names, when that is a file inside the book; "" otherwise.
std::string LinkedFileInside(const std::string& link, const std::string& bookRoot)
{
    const std::string target = RealPath(link);
    if (target.compare(0, bookRoot.size() + 1, bookRoot + "/") != 0 || !IsRegularFile(target))
        return "";
    return target;
}

// Whether every link that the copy would meet names a file inside the book.
bool LinksStayInside(const std::string& localFolder, const std::string& bookRoot)
{
    std::vector<LocalEntry> entries;
    if (!ListLocalDir(localFolder, entries))
        return false;
    for (const LocalEntry& entry : entries) {
        const std::string child = localFolder + "/" + entry.name;
        if (entry.isDirectory && entry.name[0] != '.' && !LinksStayInside(child, bookRoot))
            return false;
        if (entry.isLink && LinkedFileInside(child, bookRoot).empty())
            return false;
    }
    return true;
}

int CopyFolderToDevice(const std::string& localFolder, const std::string& deviceFolder, const std::string& bookRoot)
{
    if (gPlugin.FsMkDir(deviceFolder.c_str()) == 0)
        return 0;
    std::vector<LocalEntry> entries;
    if (!ListLocalDir(localFolder, entries))
        return 0;
    // The walk goes on past a failure, but the caller must learn that the copy is not whole.
    bool whole = true;
    for (const LocalEntry& entry : entries) {
        if (CancelRequested())
            return 0;
        const std::string localChild = localFolder + "/" + entry.name;
        const std::string deviceChild = deviceFolder + "/" + entry.name;
        if (entry.isDirectory && entry.name[0] != '.') {
            if (CopyFolderToDevice(localChild, deviceChild, bookRoot) == 0)
                whole = false;
        } else if (entry.isRegular || entry.isLink) {
            // The device keeps no links: a link stands for the file it names.
            const std::string source = entry.isLink ? LinkedFileInside(localChild, bookRoot) : localChild;
            if (source.empty() ||
                gPlugin.FsPutFile(source.c_str(), deviceChild.c_str(), FS_COPYFLAGS_OVERWRITE) != FS_FILE_OK)
                whole = false;
        }
    }
    return whole ? 1 : 0;
}

}  // namespace

int PutIOSDir(const std::string& localFolder, const std::string& deviceFolder)
{
    // An unpacked archive may hold a link to anywhere: one that leads out of the book, or to no
    // file in it, refuses the book before anything is copied.
    const std::string bookRoot = RealPath(localFolder);
    if (bookRoot.empty() || !LinksStayInside(bookRoot, bookRoot))
        return 0;
    return CopyFolderToDevice(localFolder, deviceFolder, bookRoot);
}
