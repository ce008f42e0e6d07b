// The dated backup of a catalogue, made on the device before the catalogue is replaced.
#pragma once

#include <string>

// What a backup that cannot be made means to the run: an upload has changed nothing yet and
// stops; a deletion goes on without it, since the user asked for the book to go.
enum class BackupNeed { Required, Wanted };

// Uploads localCopy, the device file as downloaded, to the file's backup name for today's local
// date, beside it ("/Books/Books.plist" on 5 March 2014: "/Books/Backup-20140305-Books.plist"),
// replacing one made earlier the same day; 1 when the backup was made, else 0 after an "[ERROR]"
// line (Required) or a "[WARNING]" line (Wanted).
int BackupIOSFile(const std::string& devicePath, const std::string& localCopy, BackupNeed need);
