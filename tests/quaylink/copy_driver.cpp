// A small program for the killed-copy test: loads the plug-in, copies one file in the direction
// given, and prints every progress percentage on its own line at once, so the test can kill it
// half-way. Usage: quaylink_copy_driver <plug-in> get|put <source> <target>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "fs_plugin.h"

namespace {

int PrintProgress(int, const char*, const char*, int percentDone)
{
    std::printf("%d\n", percentDone);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <plug-in> get|put <source> <target>\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto init = reinterpret_cast<FsInitFn>(dlsym(library, "FsInit"));
    auto getFile = reinterpret_cast<FsGetFileFn>(dlsym(library, "FsGetFile"));
    auto putFile = reinterpret_cast<FsPutFileFn>(dlsym(library, "FsPutFile"));
    if (init == nullptr || getFile == nullptr || putFile == nullptr || init(1, PrintProgress, nullptr, nullptr) != 0)
        return 2;
    int result = std::strcmp(argv[2], "put") == 0 ? putFile(argv[3], argv[4], FS_COPYFLAGS_OVERWRITE)
                                                  : getFile(argv[3], argv[4], FS_COPYFLAGS_OVERWRITE, nullptr);
    std::printf("result %d\n", result);
    return result;
}
