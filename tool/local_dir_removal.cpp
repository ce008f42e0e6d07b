#include "local_dir_removal.h"

#include <vector>

#include "output.h"
#include "platform/local_files.h"

namespace {

const char* Outcome(bool done)
{
    return done ? "successful" : "failed";
}

// Deletes the open folder's tree. The folder goes last, as `name` in its parent, or by its path
// when it is the top one. An entry is looked at only when it could not be removed or opened: the
// look then tells a missing entry from one that stays.
void DeleteFolder(const LocalFolder& folder, const std::string& path, const LocalFolder* parent,
                  const std::string& name)
{
    std::vector<LocalEntry> entries;
    if (!folder.List(entries)) {
        PrintLine("Read file error!\n");
        return;
    }
    for (const LocalEntry& entry : entries) {
        if (entry.name[0] == '.')
            continue;
        const std::string child = path + "/" + entry.name;
        if (entry.isDirectory) {
            const LocalFolder subFolder(folder, entry.name);
            if (!subFolder.isOpen() && !folder.Holds(entry.name)) {
                PrintLine("Get file info error!\n");
                return;
            }
            DeleteFolder(subFolder, child, &folder, entry.name);
            // The walk of the sub-folder removes it last, when it can: "failed" only if it is still there.
            const bool removed = folder.RemoveDir(entry.name) || !folder.Holds(entry.name);
            PrintLine("Delete folder '%s' %s.\n", child.c_str(), Outcome(removed));
        } else if ((entry.isRegular || entry.isLink) && folder.RemoveFile(entry.name)) {
            PrintLine("Delete file '%s' successful.\n", child.c_str());
        } else if (!folder.Holds(entry.name)) {
            PrintLine("Get file info error!\n");
            return;
        } else if (entry.isRegular || entry.isLink) {
            PrintLine("Delete file '%s' failed.\n", child.c_str());
        }
    }
    const bool removed = parent ? parent->RemoveDir(name) : RemoveDir(path);
    PrintLine("Delete '%s' %s.\n", path.c_str(), Outcome(removed));
}

}  // namespace

void DeleteLocalDir(const std::string& localFolder)
{
    DeleteFolder(LocalFolder(localFolder), localFolder, nullptr, "");
}

int RemoveLocalDirTree(const std::string& localFolder)
{
    PrintLine("[DIR] %s\n", localFolder.c_str());
    std::vector<LocalEntry> entries;
    if (!ListLocalDir(localFolder, entries))
        return 0;
    for (const LocalEntry& entry : entries) {
        const std::string child = localFolder + "/" + entry.name;
        if (entry.isDirectory) {
            if (RemoveLocalDirTree(child) != 0)
                return -1;
        } else if (RemoveFile(child)) {
            PrintLine("Delete file: %s\n", child.c_str());
        } else {
            PrintLine("Fail to delete file: %s\n", child.c_str());
        }
    }
    if (RemoveDir(localFolder)) {
        PrintLine("Delete directory: %s\n", localFolder.c_str());
        return 0;
    }
    PrintLine("Fail to delete directory: %s, ErrorCode: %d\n", localFolder.c_str(), LastErrorCode());
    return 1;
}
