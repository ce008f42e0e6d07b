/*
 * Opens the plug-in's shared library and looks up its entry points by name, publishing the table
 * of pointers only once the required ones are found.
 */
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
    // dlopen reports through dlerror and need not set errno, so an older value is cleared first;
    // if it stays 0, the message shows 1.
    errno = 0;
    void* library = dlopen(path, RTLD_NOW);
    if (!library) {
        PrintError("LoadLibrary return %d\n", errno ? errno : 1);
        const char* reason = dlerror();
        DebugLog("%s\n", reason ? reason : "");
        return nullptr;
    }
    // Filled locally, so a failed load leaves gPlugin as it was.
    PluginApi api{};
    const char* missing = nullptr;
    // Keeps the first missing name only: without FsMkDir and FsGetValue, the error names FsMkDir.
    const auto bind = [library, &missing](const char* name, auto& slot) {
        if (!BindFunction(library, name, slot) && !missing)
            missing = name;
    };
    bind("FsInit", api.FsInit);
    bind("FsFindFirst", api.FsFindFirst);
    bind("FsFindNext", api.FsFindNext);
    bind("FsFindClose", api.FsFindClose);
    bind("FsGetDefRootName", api.FsGetDefRootName);
    // Never called, so a plug-in may go without it.
    BindFunction(library, "FsSetDefaultParams", api.FsSetDefaultParams);
    bind("FsGetFile", api.FsGetFile);
    bind("FsPutFile", api.FsPutFile);
    bind("FsMkDir", api.FsMkDir);
    bind("FsDeleteFile", api.FsDeleteFile);
    bind("FsRemoveDir", api.FsRemoveDir);
    bind("FsRenMovFile", api.FsRenMovFile);
    bind("FsExecuteFile", api.FsExecuteFile);
    bind("FsGetValue", api.FsGetValue);
    bind("FsSetValue", api.FsSetValue);
    if (missing) {
        PrintError("'%s' file lacks the entry point %s.\n", path, missing);
        return nullptr;
    }
    gPlugin = api;
    return library;
}

// Accepts null. gPlugin keeps its old pointers, so nothing may be called through it afterwards.
void ReleasePlugin(void* handle)
{
    if (handle)
        dlclose(handle);
}
