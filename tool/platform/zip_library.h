// libzip, loaded when a book is first packed: a run that packs none (-ping every five seconds
// among them) maps neither it nor the libraries it needs.
#pragma once

#include <zip.h>

struct ZipLibrary {
    decltype(&zip_open) open;
    decltype(&zip_source_file) sourceFile;
    decltype(&zip_source_free) sourceFree;
    decltype(&zip_file_add) fileAdd;
    decltype(&zip_dir_add) dirAdd;
    decltype(&zip_set_file_compression) setFileCompression;
    decltype(&zip_close) close;
    decltype(&zip_discard) discard;
    decltype(&zip_register_cancel_callback_with_state) registerCancel;
};

// The bound library, loaded by the name it was built against; nullptr when it cannot be loaded or
// lacks a function.
const ZipLibrary* LoadZipLibrary();
