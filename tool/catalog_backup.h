// The dated backup of a catalogue, made on the device before the catalogue is replaced.
#pragma once

#include <cstdint>
#include <string>

// An upload's backup: localCopy, the device file as downloaded, uploaded under the file's backup
// name for today's local date ("/Books/Books.plist" on 5 March 2014:
// "/Books/Backup-20140305-Books.plist"), but among the partial books (partial_books.h) at first,
// where it waits until the catalogue went up and the upload is done. So an upload that fails
// leaves the device's room as it found it, and every earlier backup as it was. Returns the backup
// name, or "" after an "[ERROR]" line: an upload has changed nothing yet when it cannot be made,
// and stops. The catalogue's folder must hold its folder of partial books.
std::string BackupIOSFile(const std::string& devicePath, const std::string& localCopy);

// The upload is done: the waiting backup takes its name, replacing one made earlier that day. One
// that cannot waits for the next run on the device, after a "[WARNING]" line.
void NameBackup(const std::string& backupName);

// The upload failed: the waiting backup goes, the catalogue being as it was.
void DropBackup(const std::string& backupName);

// Whether a file of the catalogue's folder, by its name, is one of its dated backups.
bool IsBackupOf(const std::string& devicePath, const std::string& catalogPath);

// A backup that an upload left waiting when it stopped, waitingSize bytes long. The upload's
// catalogue went up only if the device's catalogue (catalogCopy, as downloaded now; "" when the
// device has none) no longer holds the bytes the backup holds, the catalogue the upload read: the
// backup then takes its name, else it goes. Only for a run that holds the device's lock.
void SetRightWaitingBackup(const std::string& backupName, uint64_t waitingSize, const std::string& catalogCopy);

// The backup of a deletion, which the user asked for and which goes on without it: made only when
// the device keeps room beside it for a catalogue as large as nextCopy, the catalogue just
// uploaded, so that a nearly full device takes the next edit too. 1 when it was made, else 0
// after a "[WARNING]" line. The catalogue's folder must hold its folder of partial books, as it
// does while a book of that folder is deleted.
int BackupIOSFileLeavingRoom(const std::string& devicePath, const std::string& localCopy, const std::string& nextCopy);
