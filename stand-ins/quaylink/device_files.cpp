#include "device_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "device_root.h"
#include "device_space.h"
#include "failure_controls.h"
#include "file_copy.h"
#include "fs_plugin.h"
#include "local_files.h"
#include "plugin_state.h"

namespace quaylink {
namespace {

// FS_FILE_NOTFOUND when the source is missing or no regular file, FS_FILE_READERROR otherwise.
int OpenFailure()
{
    return errno == EACCES || errno == EPERM || errno == EIO ? FS_FILE_READERROR : FS_FILE_NOTFOUND;
}

int Logged(int result, const char* operation, const char* from, const char* to)
{
    Log(FS_MSGTYPE_DETAILS, "%s '%s' => '%s': result %d", operation, from, to, result);
    return result;
}

bool Logged(bool done, const char* operation, const char* path)
{
    Log(FS_MSGTYPE_DETAILS, "%s '%s': %s", operation, path, done ? "done" : "failed");
    return done;
}

// A device knows no users: a folder made on it takes the permissions of the folder it is made in,
// whatever the caller's umask, so that every user who may write the one may write the other and
// set right what another user's killed run left there. Sticky only where its parent is.
bool GiveFolderModeOfParent(int parentFd, const std::string& name)
{
    struct stat parent;
    UniqueFd folder(openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return folder.valid() && fstat(parentFd, &parent) == 0 &&
           fchmod(folder.get(), parent.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO | S_ISGID | S_ISVTX)) == 0;
}

}  // namespace

int GetFile(const char* remoteName, const char* localName, bool overwrite)
{
    auto root = DeviceRoot::Find();
    if (!root)
        return Logged(FS_FILE_NOTFOUND, "GetFile", remoteName, localName);
    KillIfAsked(*root, "FsGetFile", remoteName);
    if (ReadRefused(*root, remoteName))
        return Logged(FS_FILE_READERROR, "GetFile", remoteName, localName);
    const OpenedFile source = OpenRegularFile(root->Open(remoteName));
    if (!source.fd.valid())
        return Logged(OpenFailure(), "GetFile", remoteName, localName);
    auto target = OpenLocalTarget(localName);
    if (!target)
        return Logged(FS_FILE_WRITEERROR, "GetFile", remoteName, localName);
    int result =
        CopyIntoFolder(source, target->folder.get(), target->name, overwrite, {remoteName, localName}, std::nullopt);
    return Logged(result, "GetFile", remoteName, localName);
}

int PutFile(const char* localName, const char* remoteName, bool overwrite)
{
    auto root = DeviceRoot::Find();
    if (!root)
        return Logged(FS_FILE_NOTFOUND, "PutFile", localName, remoteName);
    KillIfAsked(*root, "FsPutFile", remoteName);
    const bool refused = PutRefused(*root, remoteName);
    const OpenedFile source = OpenRegularFile(localName);
    if (!source.fd.valid())
        return Logged(OpenFailure(), "PutFile", localName, remoteName);
    auto target = root->Entry(remoteName);
    if (!target)
        return Logged(FS_FILE_NOTFOUND, "PutFile", localName, remoteName);
    if (refused)
        return Logged(FS_FILE_WRITEERROR, "PutFile", localName, remoteName);
    int result =
        CopyIntoFolder(source, target->folder.get(), target->name, overwrite, {localName, remoteName}, RoomLeft(*root));
    return Logged(result, "PutFile", localName, remoteName);
}

int RenameOrCopy(const char* oldName, const char* newName, bool move, bool overwrite)
{
    const char* operation = move ? "Move" : "Copy";
    auto root = DeviceRoot::Find();
    if (!root)
        return Logged(FS_FILE_NOTFOUND, operation, oldName, newName);
    KillIfAsked(*root, "FsRenMovFile", oldName);
    if (RenameRefused(*root, oldName))
        return Logged(FS_FILE_WRITEERROR, operation, oldName, newName);
    auto from = root->Entry(oldName);
    auto to = root->Entry(newName);
    if (!from || !to)
        return Logged(FS_FILE_NOTFOUND, operation, oldName, newName);
    if (!move) {
        const OpenedFile source = OpenRegularFile(root->Open(oldName));
        if (!source.fd.valid())
            return Logged(OpenFailure(), operation, oldName, newName);
        int result = CopyIntoFolder(source, to->folder.get(), to->name, overwrite, {oldName, newName}, RoomLeft(*root));
        return Logged(result, operation, oldName, newName);
    }
    // The entry itself moves; a symbolic link is moved as a link, never followed.
    unsigned flags = overwrite ? 0 : RENAME_NOREPLACE;
    int result = FS_FILE_OK;
    if (renameat2(from->folder.get(), from->name.c_str(), to->folder.get(), to->name.c_str(), flags) != 0)
        result = errno == ENOENT ? FS_FILE_NOTFOUND : errno == EEXIST ? FS_FILE_EXISTS : FS_FILE_WRITEERROR;
    return Logged(result, operation, oldName, newName);
}

bool MakeFolder(const char* path)
{
    auto root = DeviceRoot::Find();
    if (root)
        KillIfAsked(*root, "FsMkDir", path);
    auto entry = root ? root->Entry(path) : std::nullopt;
    if (!entry)
        return Logged(false, "MkDir", path);
    if (mkdirat(entry->folder.get(), entry->name.c_str(), 0700) == 0)
        return Logged(GiveFolderModeOfParent(entry->folder.get(), entry->name), "MkDir", path);
    // A folder that is already there counts as made, as on the device.
    struct stat status;
    bool isFolder = errno == EEXIST &&
                    fstatat(entry->folder.get(), entry->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISDIR(status.st_mode);
    return Logged(isFolder, "MkDir", path);
}

namespace {

// Removes the entry the path names, never what a link leads to; unlinkat flags: 0 for a file or a
// link, AT_REMOVEDIR for an empty folder.
bool RemoveEntry(const char* entryPoint, const char* path, int flags)
{
    auto root = DeviceRoot::Find();
    if (!root)
        return false;
    KillIfAsked(*root, entryPoint, path);
    if (DeleteRefused(*root, path))
        return false;
    auto entry = root->Entry(path);
    return entry && unlinkat(entry->folder.get(), entry->name.c_str(), flags) == 0;
}

}  // namespace

bool DeleteFile(const char* path)
{
    return Logged(RemoveEntry("FsDeleteFile", path, 0), "DeleteFile", path);
}

bool RemoveFolder(const char* path)
{
    return Logged(RemoveEntry("FsRemoveDir", path, AT_REMOVEDIR), "RemoveDir", path);
}

}  // namespace quaylink
