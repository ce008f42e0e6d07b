#include "platform/zip_library.h"

#include <dlfcn.h>

namespace {

template <typename Function> bool Bind(void* library, const char* name, Function& slot)
{
    slot = reinterpret_cast<Function>(dlsym(library, name));
    return slot != nullptr;
}

bool LoadInto(ZipLibrary& zip)
{
    void* library = dlopen(ZIP_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    bool complete = true;
    complete &= Bind(library, "zip_open", zip.open);
    complete &= Bind(library, "zip_source_file", zip.sourceFile);
    complete &= Bind(library, "zip_source_free", zip.sourceFree);
    complete &= Bind(library, "zip_file_add", zip.fileAdd);
    complete &= Bind(library, "zip_dir_add", zip.dirAdd);
    complete &= Bind(library, "zip_set_file_compression", zip.setFileCompression);
    complete &= Bind(library, "zip_close", zip.close);
    complete &= Bind(library, "zip_discard", zip.discard);
    return complete;
}

}  // namespace

const ZipLibrary* LoadZipLibrary()
{
    static ZipLibrary zip;
    static const bool loaded = LoadInto(zip);
    return loaded ? &zip : nullptr;
}
