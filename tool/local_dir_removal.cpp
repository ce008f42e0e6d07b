#include "local_dir_removal.h"

#include <cstdio>
#include <vector>

#include "platform/local_files.h"

void DeleteLocalDir(const std::string& localFolder)
{
    std::vector<LocalEntry> entries;
    if (!ListLocalDir(localFolder, entries)) {
        printf("Read file error!\n");
        return;
    }
    for (const LocalEntry& entry : entries) {
        if (entry.name[0] == '.')
            continue;
        const std::string child = localFolder + "/" + entry.name;
        if (!PathExists(child)) {
            printf("Get file info error!\n");
            return;
        }
        if (entry.isDirectory) {
            DeleteLocalDir(child);
            if (RemoveDir(child))
                printf("Delete folder '%s' successful.\n", child.c_str());
            else
                printf("Delete folder '%s' failed.\n", child.c_str());
        } else if (entry.isRegular || entry.isLink) {
            if (RemoveFile(child))
                printf("Delete file '%s' successful.\n", child.c_str());
            else
                printf("Delete file '%s' failed.\n", child.c_str());
        }
    }
    if (RemoveDir(localFolder))
        printf("Delete '%s' successful.\n", localFolder.c_str());
    else
        printf("Delete '%s' failed.\n", localFolder.c_str());
}

int RemoveLocalDirTree(const std::string& localFolder)
{
    printf("[DIR] %s\n", localFolder.c_str());
    std::vector<LocalEntry> entries;
    if (!ListLocalDir(localFolder, entries))
        return 0;
    for (const LocalEntry& entry : entries) {
        const std::string child = localFolder + "/" + entry.name;
        if (entry.isDirectory) {
            if (RemoveLocalDirTree(child) != 0)
                return -1;
        } else if (RemoveFile(child)) {
            printf("Delete file: %s\n", child.c_str());
        } else {
            printf("Fail to delete file: %s\n", child.c_str());
        }
    }
    if (RemoveDir(localFolder)) {
        printf("Delete directory: %s\n", localFolder.c_str());
        return 0;
    }
    printf("Fail to delete directory: %s, ErrorCode: %d\n", localFolder.c_str(), LastErrorCode());
    return 1;
}
