#include "catalog_backup.h"

#include <cstdio>

#include "output.h"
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

int BackupIOSFile(const std::string& devicePath, const std::string& localCopy, BackupNeed need)
{
    const std::string backupName = BackupName(devicePath, LocalDateToday());
    const int result = gPlugin.FsPutFile(localCopy.c_str(), backupName.c_str(), FS_COPYFLAGS_OVERWRITE);
    if (result == FS_FILE_OK)
        return 1;
    if (need == BackupNeed::Required)
        PrintError("Failed to Backup '%s' file, ErrorCode = %d.\n", backupName.c_str(), result);
    else
        PrintLine("[WARNING] Failed to Backup '%s' file, ErrorCode = %d.\n", backupName.c_str(), result);
    return 0;
}
