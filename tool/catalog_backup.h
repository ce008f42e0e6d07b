// The dated backup of a catalogue, made on the device before the catalogue is replaced.
#pragma once

#include <string>

// Uploads localCopy, the device file as downloaded, to the file's backup name for today's local
// date, beside it ("/Books/Books.plist" on 5 March 2014: "/Books/Backup-20140305-Books.plist"),
// replacing one made earlier the same day; 1 when the backup was made, else 0 after its
// "[ERROR]" line.
int BackupIOSFile(const std::string& devicePath, const std::string& localCopy);
