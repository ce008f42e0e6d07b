// Changing a device catalogue: copied from the device, changed in memory, written whole and
// uploaded over the device's copy, all while the run holds the device's lock. Just before the
// upload the run makes sure it still does: a run whose lock file another user removed changes
// nothing, since another run may have read the catalogue meanwhile.
#pragma once

#include <functional>
#include <string>

#include "plist/plist_value.h"

struct CatalogEdit {
    std::string catalogPath;
    // A catalogue the device does not have: start from the empty template (an upload), or leave it
    // missing (a deletion: no entry names the book).
    bool startFromTemplate = false;
    // Back the device's copy up before replacing it, and change nothing when it cannot be. The
    // backup waits among the partial books for the caller to name or drop it (catalog_backup.h):
    // the catalogue's folder must hold its folder of partial books.
    bool backUpFirst = false;
};

enum class EditOutcome { Uploaded, NothingToChange, Failed };

struct EditResult {
    EditOutcome outcome = EditOutcome::Failed;
    int uploadResult = -1;  // the plug-in's result for the catalogue's upload; -1 when not tried
    // The catalogue as the device held it when it was read: a local file, "" when it had none.
    std::string deviceCopy;
    // The changed catalogue as written for upload: a local file, "" when none was written.
    std::string editedCopy;
    // The backup waiting for its name once the catalogue went up; "" when none was made, or the
    // upload failed and it went again.
    std::string backupName;
};

// change is applied to the loaded catalogue and tells whether it changed it; unchanged, the
// catalogue is not uploaded. Every failure prints its "[ERROR]" line, a catalogue that cannot be
// read or holds values of the wrong kind too; a cancelled run uploads nothing, without a line.
EditResult EditCatalog(const CatalogEdit& edit, const std::function<bool(PlistDict&)>& change);
