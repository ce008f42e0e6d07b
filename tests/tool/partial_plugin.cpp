// A plug-in that answers like a device that is present and empty, built once per
// entry point it leaves out (WITHOUT_<name>).
#include "fs_plugin.h"

extern "C" {

// Answers each plug-in call with a fixed value and keeps no state: initialisation succeeds,
// searches find nothing, copies and renames fail, and deletions return 0. Three entry points stand
// behind preprocessor guards, so a build can drop one of them and show how the program binds a
// library that lacks it.
int FsInit(int, ProgressProcFn, LogProcFn, RequestProcFn)
{
    return 0;
}

FsFindHandle FsFindFirst(const char*, FsFindData*)
{
    return FS_INVALID_HANDLE;
}

int FsFindNext(FsFindHandle, FsFindData*)
{
    return 0;
}

int FsFindClose(FsFindHandle)
{
    return 0;
}

#ifndef WITHOUT_FsGetDefRootName
void FsGetDefRootName(char* defRootName, int maxLen)
{
    // With a length of 0 there is no room even for the terminator, so nothing may be written.
    if (maxLen > 0)
        defRootName[0] = '\0';
}
#endif

#ifndef WITHOUT_FsSetDefaultParams
void FsSetDefaultParams(const FsDefaultParams*)
{
}
#endif

int FsGetFile(const char*, const char*, int, FsRemoteInfo*)
{
    return FS_FILE_NOTFOUND;
}

int FsPutFile(const char*, const char*, int)
{
    return FS_FILE_WRITEERROR;
}

int FsMkDir(const char*)
{
    return 0;
}

int FsDeleteFile(const char*)
{
    return 0;
}

int FsRemoveDir(const char*)
{
    return 0;
}

int FsRenMovFile(const char*, const char*, int, int, FsRemoteInfo*)
{
    return FS_FILE_NOTFOUND;
}

#ifndef WITHOUT_FsExecuteFile
int FsExecuteFile(void*, char*, const char*)
{
    return FS_EXEC_ERROR;
}
#endif

int FsGetValue(const char*)
{
    return 0;
}

int FsSetValue(const char*, const char*)
{
    return 0;
}

}  // extern "C"
