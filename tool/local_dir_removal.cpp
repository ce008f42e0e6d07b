#include "local_dir_removal.h"

#include <atomic>
#include <future>
#include <memory>
#include <system_error>
#include <vector>

#include "output.h"
#include "platform/local_files.h"

namespace {

const char* Outcome(bool done)
{
    return done ? "successful" : "failed";
}

// The lines a removal reports, printed once it is over in the order of its walk.
using Lines = std::vector<std::string>;

// Sub-folders are deleted on threads of their own, this many at once at most besides the caller:
// the file system removes the entries of different folders side by side, and an unpacked book of
// thousands of files goes in a fraction of the time.
std::atomic<int> freeHelpers{7};

Lines DeleteFolder(const LocalFolder& folder, const std::string& path, const LocalFolder* parent,
                   const std::string& name);

// A sub-folder's tree being deleted, the sub-folder last, on a helper thread while one is free,
// else at once.
class SubFolderRemoval {
public:
    SubFolderRemoval(const LocalFolder& parent, const std::string& name, const std::string& path,
                     std::unique_ptr<LocalFolder> folder)
        : parent_(parent), name_(name), path_(path), folder_(std::move(folder))
    {
        int free = freeHelpers.load();
        while (free > 0 && !freeHelpers.compare_exchange_weak(free, free - 1)) { }
        if (free > 0) {
            try {
                lines_ = std::async(std::launch::async, [this] {
                    Lines lines = Delete();
                    ++freeHelpers;
                    return lines;
                });
                return;
            } catch (const std::system_error&) {
                ++freeHelpers;
            }
        }
        std::promise<Lines> done;
        done.set_value(Delete());
        lines_ = done.get_future();
    }

    // Its lines, once it is over.
    Lines Finish() { return lines_.get(); }

private:
    Lines Delete() const { return DeleteFolder(*folder_, path_, &parent_, name_); }

    const LocalFolder& parent_;
    const std::string name_;
    const std::string path_;
    const std::unique_ptr<LocalFolder> folder_;
    std::future<Lines> lines_;
};

// Deletes the open folder's tree. The folder goes last, as `name` in its parent, or by its path
// when it is the top one. An entry is looked at only when it could not be removed or opened: the
// look then tells a missing entry from one that stays.
Lines DeleteFolder(const LocalFolder& folder, const std::string& path, const LocalFolder* parent,
                   const std::string& name)
{
    std::vector<LocalEntry> entries;
    if (!folder.List(entries))
        return {"Read file error!\n"};
    // Each entry's lines; a sub-folder's once its removal is over.
    struct Step {
        Lines lines;
        std::unique_ptr<SubFolderRemoval> subFolder;
        std::string name;
    };
    std::vector<Step> steps;
    bool stopped = false;
    for (const LocalEntry& entry : entries) {
        if (entry.name[0] == '.')
            continue;
        const std::string child = path + "/" + entry.name;
        Step step;
        if (entry.isDirectory) {
            auto subFolder = std::make_unique<LocalFolder>(folder, entry.name);
            if (!subFolder->isOpen() && !folder.Holds(entry.name)) {
                stopped = true;
            } else {
                step.subFolder = std::make_unique<SubFolderRemoval>(folder, entry.name, child, std::move(subFolder));
                step.name = entry.name;
            }
        } else if ((entry.isRegular || entry.isLink) && folder.RemoveFile(entry.name)) {
            step.lines = {"Delete file '" + child + "' successful.\n"};
        } else if (!folder.Holds(entry.name)) {
            stopped = true;
        } else if (entry.isRegular || entry.isLink) {
            step.lines = {"Delete file '" + child + "' failed.\n"};
        }
        if (stopped)
            step.lines = {"Get file info error!\n"};
        steps.push_back(std::move(step));
        if (stopped)
            break;
    }
    Lines lines;
    for (Step& step : steps) {
        if (step.subFolder) {
            step.lines = step.subFolder->Finish();
            // The walk of the sub-folder removes it last, when it can: "failed" only if it is still there.
            const bool removed = folder.RemoveDir(step.name) || !folder.Holds(step.name);
            step.lines.push_back("Delete folder '" + path + "/" + step.name + "' " + Outcome(removed) + ".\n");
        }
        lines.insert(lines.end(), step.lines.begin(), step.lines.end());
    }
    if (stopped)
        return lines;
    const bool removed = parent ? parent->RemoveDir(name) : RemoveDir(path);
    lines.push_back("Delete '" + path + "' " + Outcome(removed) + ".\n");
    return lines;
}

}  // namespace

void DeleteLocalDir(const std::string& localFolder)
{
    for (const std::string& line : DeleteFolder(LocalFolder(localFolder), localFolder, nullptr, ""))
        PrintLine("%s", line.c_str());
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
