#include <dlfcn.h>

#include <cerrno>
#include <cstdio>

#include "output.h"
#include "plugin/plugin_api.h"

PluginApi gPlugin;

namespace {

template <typename EntryPoint> bool Bind(void* library, const char* name, EntryPoint& slot)
{
    slot = reinterpret_cast<EntryPoint>(dlsym(library, name));
    return slot != nullptr;
}

}  // namespace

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
    complete &= Bind(library, "FsInit", api.FsInit);
    complete &= Bind(library, "FsFindFirst", api.FsFindFirst);
    complete &= Bind(library, "FsFindNext", api.FsFindNext);
    complete &= Bind(library, "FsFindClose", api.FsFindClose);
    complete &= Bind(library, "FsGetDefRootName", api.FsGetDefRootName);
    // Never called, so a plug-in may go without it.
    Bind(library, "FsSetDefaultParams", api.FsSetDefaultParams);
    complete &= Bind(library, "FsGetFile", api.FsGetFile);
    complete &= Bind(library, "FsPutFile", api.FsPutFile);
    complete &= Bind(library, "FsMkDir", api.FsMkDir);
    complete &= Bind(library, "FsDeleteFile", api.FsDeleteFile);
    complete &= Bind(library, "FsRemoveDir", api.FsRemoveDir);
    complete &= Bind(library, "FsRenMovFile", api.FsRenMovFile);
    complete &= Bind(library, "FsExecuteFile", api.FsExecuteFile);
    complete &= Bind(library, "FsGetValue", api.FsGetValue);
    complete &= Bind(library, "FsSetValue", api.FsSetValue);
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
