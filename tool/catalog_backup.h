// The dated backup of a catalogue, made on the device before the catalogue is replaced.
#pragma once

#include <string>

// Uploads localCopy, the device file as downloaded, to the file's backup name for today's local
// date, beside it ("/Books/Books.plist" on 5 March 2014: "/Books/Backup-20140305-Books.plist"),
// replacing one made earlier the same day; 1 when the backup was made, else 0 after an "[ERROR]"
// line. An upload has changed nothing yet when it cannot be made, and stops.
int BackupIOSFile(const std::string& devicePath, const std::string& localCopy);

// The backup of a deletion, which the user asked for and which goes on without it: made only when
// the device keeps room beside it for a catalogue as large as nextCopy, the catalogue just
// uploaded, so that a nearly full device takes the next edit too. 1 when it was made, else 0
// after a "[WARNING]" line. The catalogue's folder must hold its folder of partial books
// (partial_books.h), as it does while a book of that folder is deleted.
int BackupIOSFileLeavingRoom(const std::string& devicePath, const std::string& localCopy, const std::string& nextCopy);
