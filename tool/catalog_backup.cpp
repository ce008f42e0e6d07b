#include "catalog_backup.h"

#include <cstdio>

#include "output.h"
#include "partial_books.h"
#include "platform/local_date.h"
#include "plugin/plugin_api.h"

namespace {

std::string BackupName(const std::string& devicePath, const std::tm& localDate)
{
    const size_t nameStart = devicePath.rfind('/') + 1;
    char date[32];
    snprintf(date, sizeof date, "%02d%02d%02d", localDate.tm_year + 1900, localDate.tm_mon + 1, localDate.tm_mday);
    return devicePath.substr(0, nameStart) + "Backup-" + date + "-" + devicePath.substr(nameStart);
}

}  // namespace

int BackupIOSFile(const std::string& devicePath, const std::string& localCopy)
{
    const std::string backupName = BackupName(devicePath, LocalDateToday());
    const int result = gPlugin.FsPutFile(localCopy.c_str(), backupName.c_str(), FS_COPYFLAGS_OVERWRITE);
    if (result == FS_FILE_OK)
        return 1;
    PrintError("Failed to Backup '%s' file, ErrorCode = %d.\n", backupName.c_str(), result);
    return 0;
}

int BackupIOSFileLeavingRoom(const std::string& devicePath, const std::string& localCopy, const std::string& nextCopy)
{
    const std::string backupName = BackupName(devicePath, LocalDateToday());
    // A plug-in tells no free space: a copy of the next catalogue holds its room while the backup
    // is written, and the backup is made only if it fits beside it. That copy waits among the
    // partial books, which the next run clears should this one stop.
    const std::string roomHolder = PartialBookPath(devicePath);
    int result = gPlugin.FsPutFile(nextCopy.c_str(), roomHolder.c_str(), FS_COPYFLAGS_OVERWRITE);
    if (result == FS_FILE_OK)
        result = gPlugin.FsPutFile(localCopy.c_str(), backupName.c_str(), FS_COPYFLAGS_OVERWRITE);
    gPlugin.FsDeleteFile(roomHolder.c_str());
    if (result == FS_FILE_OK)
        return 1;
    PrintLine("[WARNING] Failed to Backup '%s' file, ErrorCode = %d.\n", backupName.c_str(), result);
    return 0;
}
