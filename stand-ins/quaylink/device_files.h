// The file operations on the device: copies in both directions, folders, removal and renaming.
// Every device path goes through DeviceRoot; one that is refused fails like a missing file.
#pragma once

namespace quaylink {

// FS_FILE_* results.
int GetFile(const char* remoteName, const char* localName, bool overwrite);
int PutFile(const char* localName, const char* remoteName, bool overwrite);
int RenameOrCopy(const char* oldName, const char* newName, bool move, bool overwrite);

// true when done.
bool MakeFolder(const char* path);
bool DeleteFile(const char* path);
bool RemoveFolder(const char* path);

}  // namespace quaylink
