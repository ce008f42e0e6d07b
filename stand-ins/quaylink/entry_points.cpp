// The plug-in's exported entry points, with C linkage and exactly the types of fs_plugin.h. Each
// one hands its work to the file that has that job.
#include <cstring>
#include <type_traits>

#include "device_files.h"
#include "device_info.h"
#include "device_listing.h"
#include "device_root.h"
#include "device_status.h"
#include "failure_controls.h"
#include "fs_plugin.h"
#include "plugin_state.h"

// Keeps a symbol visible to the loading program even when the library is built with hidden
// visibility as its default.
#define QUAYLINK_EXPORT __attribute__((visibility("default")))

using namespace quaylink;

extern "C" {

// The callbacks are stored before anything is logged, and StartRun comes before the root is looked
// at. It drops the remembered control files and put counts, so a second FsInit reads them afresh.
QUAYLINK_EXPORT int FsInit(int pluginNr, ProgressProcFn progress, LogProcFn log, RequestProcFn)
{
    StoreCallbacks(pluginNr, progress, log);
    StartRun();
    auto root = DeviceRoot::Find();
    // A missing root does not fail the start; it shows up later as status 2 from FsGetValue. Only
    // the marker file makes this return 1.
    if (root && root->Holds(".init-fails")) {
        Log(FS_MSGTYPE_IMPORTANTERROR, "FsInit: the device root holds .init-fails");
        return 1;
    }
    Log(FS_MSGTYPE_CONNECT, "FsInit: device root '%s'", root ? root->path().c_str() : "");
    return 0;
}

QUAYLINK_EXPORT FsFindHandle FsFindFirst(const char* path, FsFindData* findData)
{
    return FindFirst(path, findData);
}

QUAYLINK_EXPORT int FsFindNext(FsFindHandle handle, FsFindData* findData)
{
    return FindNext(handle, findData);
}

QUAYLINK_EXPORT int FsFindClose(FsFindHandle handle)
{
    // The result is 0 even for a handle that FindClose ignores.
    FindClose(handle);
    return 0;
}

QUAYLINK_EXPORT void FsGetDefRootName(char* defRootName, int maxLen)
{
    if (defRootName == nullptr || maxLen <= 0)
        return;
    // strncpy adds no terminator when the name fills the space, hence the explicit one below. With
    // maxLen 4 the caller gets "iOS"; with maxLen 1, an empty string.
    std::strncpy(defRootName, "iOS Device", static_cast<size_t>(maxLen) - 1);
    defRootName[maxLen - 1] = '\0';
}

QUAYLINK_EXPORT void FsSetDefaultParams(const FsDefaultParams*)
{
}

QUAYLINK_EXPORT int FsGetFile(const char* remoteName, const char* localName, int copyFlags, FsRemoteInfo*)
{
    // Only the overwrite bit is looked at; other copy flags and the remote info have no effect.
    return GetFile(remoteName, localName, (copyFlags & FS_COPYFLAGS_OVERWRITE) != 0);
}

QUAYLINK_EXPORT int FsPutFile(const char* localName, const char* remoteName, int copyFlags)
{
    return PutFile(localName, remoteName, (copyFlags & FS_COPYFLAGS_OVERWRITE) != 0);
}

QUAYLINK_EXPORT int FsMkDir(const char* path)
{
    return MakeFolder(path) ? 1 : 0;
}

QUAYLINK_EXPORT int FsDeleteFile(const char* remoteName)
{
    return DeleteFile(remoteName) ? 1 : 0;
}

QUAYLINK_EXPORT int FsRemoveDir(const char* remoteName)
{
    return RemoveFolder(remoteName) ? 1 : 0;
}

QUAYLINK_EXPORT int FsRenMovFile(const char* oldName, const char* newName, int move, int overwrite, FsRemoteInfo*)
{
    // Any nonzero move renames, and zero copies. The flags arrive as int to match the C interface
    // and become bool here.
    return RenameOrCopy(oldName, newName, move != 0, overwrite != 0);
}

// Nothing on the device can be run or opened from here.
QUAYLINK_EXPORT int FsExecuteFile(void*, char*, const char*)
{
    return FS_EXEC_ERROR;
}

// "getstatus": the device status; any other key: -1.
QUAYLINK_EXPORT int FsGetValue(const char* key)
{
    // The null test must come first, because strcmp may not be given a null pointer.
    if (key != nullptr && std::strcmp(key, "getstatus") == 0)
        return DeviceStatus();
    return -1;
}

// "debug": "1" turns reporting through LogProc on, anything else off. "ShowInfo": writes the
// device-information file. 1 when done, 0 otherwise (and for any other key).
QUAYLINK_EXPORT int FsSetValue(const char* key, const char* value)
{
    if (key == nullptr)
        return 0;
    if (std::strcmp(key, "debug") == 0) {
        // A null value turns reporting off like any other text that is not "1", and the call still
        // counts as done.
        SetDebug(value != nullptr && std::strcmp(value, "1") == 0);
        return 1;
    }
    // The value is the local path of the file to write, and a failed write gives 0, the same
    // answer as an unknown key.
    if (std::strcmp(key, "ShowInfo") == 0)
        return WriteDeviceInfo(value) ? 1 : 0;
    return 0;
}

}  // extern "C"

// Each entry point has exactly the type the binding side expects.
static_assert(std::is_same_v<decltype(&FsInit), FsInitFn>);
// C linkage leaves parameter types out of the symbol name, so a mismatch with the binding side
// would link and load, then fail at the call. These checks stop the build instead; a new entry
// point needs its own line.
static_assert(std::is_same_v<decltype(&FsFindFirst), FsFindFirstFn>);
static_assert(std::is_same_v<decltype(&FsFindNext), FsFindNextFn>);
static_assert(std::is_same_v<decltype(&FsFindClose), FsFindCloseFn>);
static_assert(std::is_same_v<decltype(&FsGetDefRootName), FsGetDefRootNameFn>);
// Checked although it ignores its argument, since callers still bind it by this type.
static_assert(std::is_same_v<decltype(&FsSetDefaultParams), FsSetDefaultParamsFn>);
static_assert(std::is_same_v<decltype(&FsGetFile), FsGetFileFn>);
static_assert(std::is_same_v<decltype(&FsPutFile), FsPutFileFn>);
static_assert(std::is_same_v<decltype(&FsMkDir), FsMkDirFn>);
static_assert(std::is_same_v<decltype(&FsDeleteFile), FsDeleteFileFn>);
static_assert(std::is_same_v<decltype(&FsRemoveDir), FsRemoveDirFn>);
static_assert(std::is_same_v<decltype(&FsRenMovFile), FsRenMovFileFn>);
static_assert(std::is_same_v<decltype(&FsExecuteFile), FsExecuteFileFn>);
static_assert(std::is_same_v<decltype(&FsGetValue), FsGetValueFn>);
static_assert(std::is_same_v<decltype(&FsSetValue), FsSetValueFn>);
