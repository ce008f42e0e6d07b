/*
 * Loads the module named by QUAYLINK_PATH and fills a table of function pointers from it, which
 * the tests call through. Quaylink() hands out that table, and LoadQuaylink looks up each entry
 * point by name with Bind. The library is never closed, so the pointers stay valid until the
 * program ends.
 */
#include "plugin_loader.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

template <typename Function> void Bind(void* library, const char* name, Function& entry)
{
    // The cast takes its type from the table's field; dlsym cannot check it, so plugin_api.h must
    // match the module.
    entry = reinterpret_cast<Function>(dlsym(library, name));
    if (entry == nullptr) {
        std::fprintf(stderr, "quaylink.so lacks %s\n", name);
        std::abort();
    }
}

PluginApi LoadQuaylink()
{
    void* library = dlopen(QUAYLINK_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", QUAYLINK_PATH, dlerror());
        std::abort();
    }
    PluginApi fs{};
    Bind(library, "FsInit", fs.FsInit);
    Bind(library, "FsFindFirst", fs.FsFindFirst);
    Bind(library, "FsFindNext", fs.FsFindNext);
    Bind(library, "FsFindClose", fs.FsFindClose);
    Bind(library, "FsGetDefRootName", fs.FsGetDefRootName);
    Bind(library, "FsSetDefaultParams", fs.FsSetDefaultParams);
    Bind(library, "FsGetFile", fs.FsGetFile);
    Bind(library, "FsPutFile", fs.FsPutFile);
    Bind(library, "FsMkDir", fs.FsMkDir);
    Bind(library, "FsDeleteFile", fs.FsDeleteFile);
    Bind(library, "FsRemoveDir", fs.FsRemoveDir);
    Bind(library, "FsRenMovFile", fs.FsRenMovFile);
    Bind(library, "FsExecuteFile", fs.FsExecuteFile);
    Bind(library, "FsGetValue", fs.FsGetValue);
    Bind(library, "FsSetValue", fs.FsSetValue);
    return fs;
}

}  // namespace

const PluginApi& Quaylink()
{
    // A local static is set up on the first call only.
    static const PluginApi fs = LoadQuaylink();
    return fs;
}
