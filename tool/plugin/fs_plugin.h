// The interface between bookferry and a device file-system plug-in.
// Both sides include this header; a plug-in exports the entry points below
// with C linkage under exactly these names.
#pragma once

#include <cstdint>

extern "C" {

// Attributes of a find record. A symbolic link is reported as a reparse point, whatever it leads to;
// a plug-in never gives it the folder attribute, and a caller never walks into it.
enum : uint32_t { FS_ATTR_DIRECTORY = 0x10, FS_ATTR_REPARSE_POINT = 0x400 };

typedef intptr_t FsFindHandle;
enum : intptr_t { FS_INVALID_HANDLE = -1 };

// Flags of FsGetFile / FsPutFile.
enum : int { FS_COPYFLAGS_OVERWRITE = 1 };

// Results of FsGetFile / FsPutFile / FsRenMovFile.
enum : int {
    FS_FILE_OK = 0,
    FS_FILE_EXISTS = 1,
    FS_FILE_NOTFOUND = 2,
    FS_FILE_READERROR = 3,
    FS_FILE_WRITEERROR = 4,
    FS_FILE_USERABORT = 5,
    FS_FILE_NOTSUPPORTED = 6,
};

// Results of FsExecuteFile.
enum : int { FS_EXEC_OK = 0, FS_EXEC_ERROR = 1 };

// Message types of LogProc.
enum : int { FS_MSGTYPE_CONNECT = 1, FS_MSGTYPE_DETAILS = 3, FS_MSGTYPE_IMPORTANTERROR = 6 };

struct FsFileTime {
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
};

enum { FS_MAX_PATH = 260 };

struct FsFindData {
    uint32_t dwFileAttributes;
    FsFileTime ftCreationTime;
    FsFileTime ftLastAccessTime;
    FsFileTime ftLastWriteTime;
    uint32_t nFileSizeHigh;
    uint32_t nFileSizeLow;
    char cFileName[FS_MAX_PATH];
};

struct FsRemoteInfo {
    uint32_t sizeLow;
    uint32_t sizeHigh;
    FsFileTime lastWriteTime;
    int32_t attributes;
};

struct FsDefaultParams {
    int32_t size;
    uint32_t pluginInterfaceVersionLow;
    uint32_t pluginInterfaceVersionHi;
    char defaultIniName[FS_MAX_PATH];
};

// Callbacks handed to FsInit. ProgressProc returns nonzero to abort the copy.
typedef int (*ProgressProcFn)(int pluginNr, const char* sourceName, const char* targetName, int percentDone);
typedef void (*LogProcFn)(int pluginNr, int msgType, const char* logString);
typedef int (*RequestProcFn)(int pluginNr, int requestType, const char* customTitle, const char* customText,
                             char* returnedText, int maxLen);

typedef int (*FsInitFn)(int pluginNr, ProgressProcFn progress, LogProcFn log, RequestProcFn request);
typedef FsFindHandle (*FsFindFirstFn)(const char* path, FsFindData* findData);
typedef int (*FsFindNextFn)(FsFindHandle handle, FsFindData* findData);
typedef int (*FsFindCloseFn)(FsFindHandle handle);
typedef void (*FsGetDefRootNameFn)(char* defRootName, int maxLen);
typedef void (*FsSetDefaultParamsFn)(const FsDefaultParams* params);
typedef int (*FsGetFileFn)(const char* remoteName, const char* localName, int copyFlags, FsRemoteInfo* remoteInfo);
typedef int (*FsPutFileFn)(const char* localName, const char* remoteName, int copyFlags);
typedef int (*FsMkDirFn)(const char* path);
typedef int (*FsDeleteFileFn)(const char* remoteName);
typedef int (*FsRemoveDirFn)(const char* remoteName);
typedef int (*FsRenMovFileFn)(const char* oldName, const char* newName, int move, int overwrite,
                              FsRemoteInfo* remoteInfo);
typedef int (*FsExecuteFileFn)(void* mainWindow, char* remoteName, const char* verb);
typedef int (*FsGetValueFn)(const char* key);
typedef int (*FsSetValueFn)(const char* key, const char* value);

}  // extern "C"
