/*
 * Resolves the libzip functions at run time into one table of pointers shared by the whole
 * process. The first LoadZipLibrary call opens the library and binds each name; later calls get
 * the same answer, success or failure.
 */
#include "platform/zip_library.h"

#include <dlfcn.h>

#include "platform/library_functions.h"

namespace {

bool LoadInto(ZipLibrary& zip)
{
    void* library = dlopen(ZIP_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    bool complete = true;
    // &= does not short-circuit, so the remaining names are still tried after one fails.
    complete &= BindFunction(library, "zip_open", zip.open);
    complete &= BindFunction(library, "zip_source_file", zip.sourceFile);
    complete &= BindFunction(library, "zip_source_free", zip.sourceFree);
    complete &= BindFunction(library, "zip_file_add", zip.fileAdd);
    complete &= BindFunction(library, "zip_dir_add", zip.dirAdd);
    complete &= BindFunction(library, "zip_set_file_compression", zip.setFileCompression);
    complete &= BindFunction(library, "zip_close", zip.close);
    complete &= BindFunction(library, "zip_discard", zip.discard);
    complete &= BindFunction(library, "zip_register_cancel_callback_with_state", zip.registerCancel);
    return complete;
}

}  // namespace

const ZipLibrary* LoadZipLibrary()
{
    static ZipLibrary zip;
    static const bool loaded = LoadInto(zip);
    return loaded ? &zip : nullptr;
}
