#include "book_upload.h"

#include <cstdio>
#include <stdexcept>

#include "book_entry.h"
#include "catalog_backup.h"
#include "catalog_download.h"
#include "catalog_entries.h"
#include "catalog_keeping.h"
#include "catalog_local_files.h"
#include "catalog_template.h"
#include "device_files.h"
#include "epub_packing.h"
#include "local_dir_removal.h"
#include "output.h"
#include "path_parts.h"
#include "platform/local_files.h"
#include "plugin/plugin_api.h"
#include "text_encoding.h"

namespace {

std::string NewBookIdentifier()
{
    const std::string identifier = WideToAnsi(MakeBookId());
    if (identifier.empty())
        throw std::runtime_error("No book identifier could be made");
    return identifier;
}

// The catalogue an upload edits: the device's own, or the empty template when the device has
// none. A catalogue the device has but cannot give is never replaced: that would drop every
// other book's entry.
int GetUploadCatalog(const std::string& catalogPath, PlistDict& catalog, CatalogDownload& download)
{
    const int downloaded = DownloadPList(catalogPath, catalog, download);
    if (downloaded || download.copyResult == FS_FILE_NOTFOUND)
        EnsureCatalog(catalog);
    // Without "Books" the new entry would have nowhere to go, leaving the book unlisted.
    if (catalog.find("Books") == catalog.end()) {
        PrintError("Failed to load '%s' file.\n", catalogPath.c_str());
        return 0;
    }
    return 1;
}

// The catalogue with the new book's entry, written whole for upload; "" when it could not be.
std::string WriteCatalogWithBook(PlistDict& catalog, const std::string& localFile, const std::string& bookFile,
                                 const std::string& identifier)
{
    AddBookToCatalog(catalog, MakeBookEntry(MakeBookName(FileStem(localFile)), bookFile, identifier));
    return SaveCatalogCopy(catalog);
}

void RemoveBookFolder(const std::string& devicePath)
{
    int count = 0;
    RemoveIOSDir(devicePath, count);
}

}  // namespace

int PutPdfToIOS(const std::string& folder, const std::string& catalogPath, const std::string& localFile)
{
    const std::string identifier = NewBookIdentifier();
    const std::string bookFile = identifier + FileExtension(localFile);
    const std::string devicePath = folder + "/" + bookFile;

    PlistDict catalog;
    CatalogDownload download;
    if (!GetUploadCatalog(catalogPath, catalog, download))
        return 0;
    const std::string catalogCopy = WriteCatalogWithBook(catalog, localFile, bookFile, identifier);
    KeepCatalogUntilExit(catalog);
    if (catalogCopy.empty())
        return FS_FILE_WRITEERROR;
    // Nothing has changed yet: a catalogue that cannot be backed up is not replaced.
    if (download.copyResult == FS_FILE_OK && !BackupIOSFile(catalogPath, download.localCopy, BackupNeed::Required))
        return FS_FILE_WRITEERROR;

    // The book before its entry: a run that ends in between leaves a book the device does not
    // list, never an entry whose book is missing.
    int result = gPlugin.FsPutFile(localFile.c_str(), devicePath.c_str(), FS_COPYFLAGS_OVERWRITE);
    if (result != FS_FILE_OK) {
        PrintError("Failed to upload '%s' file, ErrorCode = %d.\n", localFile.c_str(), result);
        return result;
    }
    result = gPlugin.FsPutFile(catalogCopy.c_str(), catalogPath.c_str(), FS_COPYFLAGS_OVERWRITE);
    if (result != FS_FILE_OK) {
        PrintError("Failed to upload '%s' file, ErrorCode = %d.\n", catalogPath.c_str(), result);
        gPlugin.FsDeleteFile(devicePath.c_str());
    }
    return result;
}

int PutEpubToIOS(const std::string& folder, const std::string& catalogPath, const std::string& localFile)
{
    if (!PathExists(localFile)) {
        PrintError("Failed to upload '%s' file.\n", localFile.c_str());
        return -1;
    }
    std::string workFolder;
    if (!UnzipToTemp(localFile, workFolder)) {
        PrintError("Failed to unpack '%s' file.\n", localFile.c_str());
        return -1;
    }
    const std::string identifier = NewBookIdentifier();
    const std::string bookFile = identifier + FileExtension(localFile);
    const std::string devicePath = folder + "/" + bookFile;

    if (!PutIOSDir(workFolder, devicePath)) {
        // Half a book on the device is worse than none.
        RemoveBookFolder(devicePath);
        DeleteLocalDir(workFolder);
        PrintError("Failed to upload '%s' file.\n", localFile.c_str());
        return -1;
    }
    DeleteLocalDir(workFolder);

    // A book without its entry is never shown, yet fills the device: it goes again.
    try {
        PlistDict catalog;
        CatalogDownload download;
        if (!GetUploadCatalog(catalogPath, catalog, download)) {
            RemoveBookFolder(devicePath);
            return 0;
        }
        const std::string catalogCopy = WriteCatalogWithBook(catalog, localFile, bookFile, identifier);
        KeepCatalogUntilExit(catalog);
        if (catalogCopy.empty()) {
            RemoveBookFolder(devicePath);
            return FS_FILE_WRITEERROR;
        }
        const int result = gPlugin.FsPutFile(catalogCopy.c_str(), catalogPath.c_str(), FS_COPYFLAGS_OVERWRITE);
        if (result != FS_FILE_OK) {
            PrintError("Failed to upload '%s' file, ErrorCode = %d.\n", catalogPath.c_str(), result);
            RemoveBookFolder(devicePath);
        }
        return result;
    } catch (...) {
        RemoveBookFolder(devicePath);
        throw;
    }
}
