#include <dlfcn.h>

#include <cerrno>
#include <cstdio>

#include "output.h"
#include "platform/library_functions.h"
#include "plugin/plugin_api.h"

PluginApi gPlugin;

void* LoadPlugin(const char* path)
{
    if (!path || !*path)
        return nullptr;
    errno = 0;
    void* library = dlopen(path, RTLD_NOW);
    if (!library) {
        PrintError("LoadLibrary return %d\n", errno ? errno : 1);
        const char* reason = dlerror();
        DebugLog("%s\n", reason ? reason : "");
        return nullptr;
    }
    PluginApi api{};
    bool complete = true;
    complete &= BindFunction(library, "FsInit", api.FsInit);
    complete &= BindFunction(library, "FsFindFirst", api.FsFindFirst);
    complete &= BindFunction(library, "FsFindNext", api.FsFindNext);
    complete &= BindFunction(library, "FsFindClose", api.FsFindClose);
    complete &= BindFunction(library, "FsGetDefRootName", api.FsGetDefRootName);
    // Never called, so a plug-in may go without it.
    BindFunction(library, "FsSetDefaultParams", api.FsSetDefaultParams);
    complete &= BindFunction(library, "FsGetFile", api.FsGetFile);
    complete &= BindFunction(library, "FsPutFile", api.FsPutFile);
    complete &= BindFunction(library, "FsMkDir", api.FsMkDir);
    complete &= BindFunction(library, "FsDeleteFile", api.FsDeleteFile);
    complete &= BindFunction(library, "FsRemoveDir", api.FsRemoveDir);
    complete &= BindFunction(library, "FsRenMovFile", api.FsRenMovFile);
    complete &= BindFunction(library, "FsExecuteFile", api.FsExecuteFile);
    complete &= BindFunction(library, "FsGetValue", api.FsGetValue);
    complete &= BindFunction(library, "FsSetValue", api.FsSetValue);
    if (!complete)
        return nullptr;
    gPlugin = api;
    return library;
}

void ReleasePlugin(void* handle)
{
    if (handle)
        dlclose(handle);
}
