/*
 * Makes the dated backup of a device catalogue and settles what becomes of it. An upload's backup
 * is first put at its partial-book path; NameBackup or DropBackup finishes it once the upload's
 * result is known, and SetRightWaitingBackup settles one that an earlier run left waiting, by
 * comparing bytes. A deletion's backup goes straight to its final name. BackupName builds the
 * names that IsBackupOf recognises, so the two must change together.
 */
#include "catalog_backup.h"

#include <cstdio>

#include "output.h"
#include "partial_books.h"
#include "path_parts.h"
#include "platform/local_date.h"
#include "platform/local_files.h"
#include "plugin/plugin_api.h"
#include "temp_files.h"

namespace {

const char kBackupPrefix[] = "Backup-";
// The length of the date as BackupName prints it; IsBackupOf finds the second '-' by this count.
const size_t kDateDigits = 8;

std::string BackupName(const std::string& devicePath, const std::tm& localDate)
{
    // Without a '/' rfind gives npos, and adding 1 wraps it to 0: the folder part is then empty
    // and the whole path is the name.
    const size_t nameStart = devicePath.rfind('/') + 1;
    char date[32];
    // tm_year counts from 1900 and tm_mon from 0: 5 March 2014 is held as 114, 2 and 5 and prints
    // as 20140305.
    snprintf(date, sizeof date, "%02d%02d%02d", localDate.tm_year + 1900, localDate.tm_mon + 1, localDate.tm_mday);
    return devicePath.substr(0, nameStart) + kBackupPrefix + date + "-" + devicePath.substr(nameStart);
}

enum class Since { Unchanged, Changed, Unknown };

// Whether the catalogue changed since the waiting backup was taken of it, by their bytes.
Since CatalogSinceBackup(const std::string& waiting, uint64_t waitingSize, const std::string& catalogCopy)
{
    // A device without a catalogue counts as changed, so the backup is named and kept rather than
    // deleted.
    if (catalogCopy.empty())
        return Since::Changed;
    const long long catalogSize = LocalFileSize(catalogCopy);
    if (catalogSize < 0)
        return Since::Unknown;
    // Different sizes settle it without copying the backup from the device. The cast needs the
    // test for a negative size above it.
    if (static_cast<uint64_t>(catalogSize) != waitingSize)
        return Since::Changed;
    const std::string waitingCopy = MakeTempFileName(".plist");
    if (waitingCopy.empty() ||
        gPlugin.FsGetFile(waiting.c_str(), waitingCopy.c_str(), FS_COPYFLAGS_OVERWRITE, nullptr) != FS_FILE_OK)
        return Since::Unknown;
    const bool same = SameBytes(waitingCopy, catalogCopy);
    RemoveFile(waitingCopy);
    return same ? Since::Unchanged : Since::Changed;
}

}  // namespace

std::string BackupIOSFile(const std::string& devicePath, const std::string& localCopy)
{
    const std::string backupName = BackupName(devicePath, LocalDateToday());
    const int result =
        gPlugin.FsPutFile(localCopy.c_str(), PartialBookPath(backupName).c_str(), FS_COPYFLAGS_OVERWRITE);
    if (result == FS_FILE_OK)
        return backupName;
    PrintError("Failed to Backup '%s' file, ErrorCode = %d.\n", backupName.c_str(), result);
    return "";
}

void NameBackup(const std::string& backupName)
{
    // The name is empty when an edit made no backup, so a caller may pass it on untested.
    if (backupName.empty())
        return;
    const int result = gPlugin.FsRenMovFile(PartialBookPath(backupName).c_str(), backupName.c_str(), 1, 1, nullptr);
    if (result != FS_FILE_OK)
        PrintLine("[WARNING] Failed to name '%s' file, ErrorCode = %d: the next run on the device names it.\n",
                  backupName.c_str(), result);
}

void DropBackup(const std::string& backupName)
{
    // One that stays is the catalogue as it still is: the next run removes it.
    if (!backupName.empty())
        gPlugin.FsDeleteFile(PartialBookPath(backupName).c_str());
}

bool IsBackupOf(const std::string& devicePath, const std::string& catalogPath)
{
    const std::string name = FileName(devicePath);
    const std::string catalogName = FileName(catalogPath);
    // sizeof counts the closing zero too, hence 7 for the prefix. "Backup-20140305-Books.plist" is
    // then 7 + 8 + 1 + 11 = 27 characters long.
    const size_t prefix = sizeof kBackupPrefix - 1;
    // The length must be tested before the '-' and the tail: it keeps both positions inside the
    // name, and compare throws when its start lies past the end.
    if (FileFolder(devicePath) != FileFolder(catalogPath) ||
        name.size() != prefix + kDateDigits + 1 + catalogName.size() || name.compare(0, prefix, kBackupPrefix) != 0 ||
        name[prefix + kDateDigits] != '-' ||
        name.compare(prefix + kDateDigits + 1, std::string::npos, catalogName) != 0)
        return false;
    for (size_t at = prefix; at < prefix + kDateDigits; ++at) {
        if (name[at] < '0' || name[at] > '9')
            return false;
    }
    return true;
}

void SetRightWaitingBackup(const std::string& backupName, uint64_t waitingSize, const std::string& catalogCopy)
{
    const std::string waiting = PartialBookPath(backupName);
    switch (CatalogSinceBackup(waiting, waitingSize, catalogCopy)) {
    case Since::Unchanged: {
        // FsDeleteFile answers with nonzero for success, unlike FsRenMovFile below, whose result
        // is compared with FS_FILE_OK.
        const bool removed = gPlugin.FsDeleteFile(waiting.c_str()) != 0;
        DebugLog("[INFO] '%s' was the backup of an upload that changed nothing: %s.\n", waiting.c_str(),
                 removed ? "removed" : "cannot be removed");
        break;
    }
    case Since::Changed: {
        const bool named = gPlugin.FsRenMovFile(waiting.c_str(), backupName.c_str(), 1, 1, nullptr) == FS_FILE_OK;
        DebugLog("[INFO] '%s' was the backup of an upload that went up: %s '%s'.\n", waiting.c_str(),
                 named ? "named" : "cannot be named", backupName.c_str());
        break;
    }
    case Since::Unknown:
        DebugLog("[INFO] '%s' was the backup of an upload that stopped: left, as it cannot be read.\n",
                 waiting.c_str());
        break;
    }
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
    // The room holder goes whether or not the backup fitted. result still holds the code of
    // whichever copy failed, for the warning.
    gPlugin.FsDeleteFile(roomHolder.c_str());
    if (result == FS_FILE_OK)
        return 1;
    PrintLine("[WARNING] Failed to Backup '%s' file, ErrorCode = %d.\n", backupName.c_str(), result);
    return 0;
}
