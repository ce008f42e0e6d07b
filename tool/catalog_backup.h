// The dated backup of a catalogue, made on the device before the catalogue is replaced.
#pragma once

#include <string>

// Copies a device file to its backup name for today's local date, beside it
// ("/Books/Books.plist" on 5 March 2014: "/Books/Backup-20140305-Books.plist"),
// replacing one made earlier the same day; 1 when the backup was made.
int BackupIOSFile(const std::string& devicePath);
