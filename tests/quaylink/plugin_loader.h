// The built quaylink.so, loaded once with dlopen and bound by name, as bookferry binds it.
#pragma once

#include "plugin/fs_plugin.h"

struct QuaylinkEntryPoints {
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

// Aborts the test program with a message when the module or an entry point is missing.
const QuaylinkEntryPoints& Quaylink();
