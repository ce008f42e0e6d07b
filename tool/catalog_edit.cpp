/*
 * Carries one catalogue edit through its steps: read, change in memory, write a local copy, check
 * the lock, back up, upload. A step that fails returns at once with the outcome still at its
 * default, Failed. The result's fields are filled along the way, so they show how far the edit
 * came. After a good upload the backup still waits for the caller to name it.
 */
#include "catalog_edit.h"

#include <boost/any.hpp>
#include <stdexcept>

#include "catalog_backup.h"
#include "catalog_download.h"
#include "catalog_keeping.h"
#include "catalog_local_files.h"
#include "catalog_template.h"
#include "output.h"
#include "platform/cancel_signals.h"
#include "platform/device_lock.h"
#include "plugin/plugin_api.h"

namespace {

// Missing is kept apart from Failed because only a missing catalogue may be replaced by the
// template.
enum class Read { Loaded, Missing, Failed };

// Copies the catalogue from the device and loads it; prints why when it cannot.
Read ReadCatalog(const std::string& catalogPath, PlistDict& catalog, CatalogDownload& download)
{
    try {
        if (DownloadPList(catalogPath, catalog, download))
            return Read::Loaded;
    } catch (const std::runtime_error& error) {
        PrintError("%s.\n", error.what());
        return Read::Failed;
    }
    if (download.copyResult == FS_FILE_NOTFOUND)
        return Read::Missing;
    if (!CancelRequested())
        PrintError("Failed to load '%s' file.\n", catalogPath.c_str());
    return Read::Failed;
}

}  // namespace

EditResult EditCatalog(const CatalogEdit& edit, const std::function<bool(PlistDict&)>& change)
{
    const std::string& path = edit.catalogPath;
    EditResult result;
    PlistDict catalog;
    CatalogDownload download;
    const Read read = CancelRequested() ? Read::Failed : ReadCatalog(path, catalog, download);
    if (read == Read::Failed)
        return result;
    if (read == Read::Loaded)
        result.deviceCopy = download.localCopy;
    if (read == Read::Missing && !edit.startFromTemplate) {
        result.outcome = EditOutcome::NothingToChange;
        return result;
    }
    if (read == Read::Missing && !EnsureCatalog(catalog)) {
        PrintError("Failed to load '%s' file.\n", path.c_str());
        return result;
    }
    bool changed = false;
    // change may throw with the catalogue half edited; that is only the copy in memory, and
    // nothing has been written yet.
    try {
        changed = change(catalog);
    } catch (const boost::bad_any_cast&) {
        PrintError("%s.\n", CatalogLoadFailure(path, "a value of the wrong kind").c_str());
        return result;
    }
    if (!changed) {
        result.outcome = EditOutcome::NothingToChange;
        return result;
    }
    result.editedCopy = SaveCatalogCopy(catalog, path);
    // This empties catalog: from here on only the local files are used.
    KeepCatalogUntilExit(catalog);
    if (result.editedCopy.empty() || CancelRequested())
        return result;
    if (!DeviceLock::HeldIntact()) {
        PrintError("The device's lock was taken away: '%s' was not changed.\n", path.c_str());
        return result;
    }
    // A catalogue started from the template has no device copy to back up, so its backup name
    // stays empty.
    if (edit.backUpFirst && read == Read::Loaded) {
        result.backupName = BackupIOSFile(path, download.localCopy);
        if (result.backupName.empty())
            return result;
    }
    result.uploadResult = gPlugin.FsPutFile(result.editedCopy.c_str(), path.c_str(), FS_COPYFLAGS_OVERWRITE);
    if (result.uploadResult != FS_FILE_OK) {
        PrintError("Failed to upload '%s' file, ErrorCode = %d.\n", path.c_str(), result.uploadResult);
        DropBackup(result.backupName);
        // Cleared so that the caller does not try to name a backup that was just dropped.
        result.backupName.clear();
        return result;
    }
    result.outcome = EditOutcome::Uploaded;
    return result;
}
