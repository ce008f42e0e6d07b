// The bound entry points of the device plug-in, and the callbacks bookferry hands it.
#pragma once

#include "fs_plugin.h"

struct PluginApi {
    FsInitFn FsInit;
    FsFindFirstFn FsFindFirst;
    FsFindNextFn FsFindNext;
    FsFindCloseFn FsFindClose;
    FsGetDefRootNameFn FsGetDefRootName;
    FsSetDefaultParamsFn FsSetDefaultParams;
    FsGetFileFn FsGetFile;
    FsPutFileFn FsPutFile;
    FsMkDirFn FsMkDir;
    FsDeleteFileFn FsDeleteFile;
    FsRemoveDirFn FsRemoveDir;
    FsRenMovFileFn FsRenMovFile;
    FsExecuteFileFn FsExecuteFile;
    FsGetValueFn FsGetValue;
    FsSetValueFn FsSetValue;
};

// Filled by LoadPlugin; every device operation calls through it.
extern PluginApi gPlugin;

// Loads the library and binds gPlugin; returns the library handle, or nullptr.
void* LoadPlugin(const char* path);
void ReleasePlugin(void* handle);

int ProgressProc(int pluginNr, const char* sourceName, const char* targetName, int percentDone);
void LogProc(int pluginNr, int msgType, const char* logString);
int RequestProc(int pluginNr, int requestType, const char* customTitle, const char* customText, char* returnedText,
                int maxLen);
