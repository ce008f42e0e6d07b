#include "book_upload.h"

#include <stdexcept>

#include "book_entry.h"
#include "catalog_backup.h"
#include "catalog_download.h"
#include "catalog_edit.h"
#include "catalog_entries.h"
#include "device_files.h"
#include "epub_packing.h"
#include "local_dir_removal.h"
#include "output.h"
#include "partial_books.h"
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

// A new book on its way: its names on the device and its entry.
struct NewBook {
    std::string devicePath;
    std::string partialPath;
    BookEntry entry;
    bool isFolder;
};

NewBook MakeNewBook(const std::string& folder, const std::string& localFile, bool isFolder)
{
    const std::string identifier = NewBookIdentifier();
    const std::string bookFile = identifier + FileExtension(localFile);
    const std::string devicePath = folder + "/" + bookFile;
    return {devicePath, PartialBookPath(devicePath),
            MakeBookEntry(MakeBookName(FileStem(localFile)), bookFile, identifier), isFolder};
}

// Catalogues a book copied whole under its partial name, then gives it its name: the entry goes up
// first, so that a run stopped at any step leaves either a partial book that no entry names, which
// the next run removes, or one that its entry names, which the next run names. Returns the
// plug-in's result for the catalogue's upload (0 = done), FS_FILE_WRITEERROR when the catalogue
// could not be edited or the book could not take its name, or 0 when the catalogue has nowhere to
// put the entry; the partial book goes when the book is not catalogued, and stays when it is.
int CatalogueAndName(const std::string& catalogPath, const std::string& localFile, const NewBook& book,
                     bool backUpFirst)
{
    const EditResult added = EditCatalog({catalogPath, true, backUpFirst}, [&book](PlistDict& catalog) {
        return AddBookToCatalog(catalog, book.entry) != 0;
    });
    if (added.outcome != EditOutcome::Uploaded) {
        // Without "Books" the entry would have nowhere to go, leaving the book unlisted.
        if (added.outcome == EditOutcome::NothingToChange)
            PrintError("Failed to load '%s' file.\n", catalogPath.c_str());
        RemoveQuietly(book.partialPath, book.isFolder);
        if (added.outcome == EditOutcome::NothingToChange)
            return 0;
        return added.uploadResult > FS_FILE_OK ? added.uploadResult : FS_FILE_WRITEERROR;
    }
    if (NameBook(book.partialPath, book.devicePath)) {
        NameBackup(added.backupName);
        return FS_FILE_OK;
    }
    // The entry would name no book: it goes again with the copy, and the backup with them. An
    // entry that cannot be taken out keeps the copy, which the next run names, rather than name a
    // book that is gone; the catalogue stays changed, and its backup is kept.
    const std::string fileName = FileName(book.devicePath);
    RemovedBook removed;
    const EditResult takenOut = EditCatalog({catalogPath, false, false}, [&](PlistDict& catalog) {
        return RemoveBookByPath(catalog, fileName, removed) != 0;
    });
    if (takenOut.outcome == EditOutcome::Failed) {
        NameBackup(added.backupName);
        PrintError("Failed to upload '%s' file, nor could its entry be taken out: the next run on the device "
                   "gives the book its name.\n",
                   localFile.c_str());
        return FS_FILE_WRITEERROR;
    }
    DropBackup(added.backupName);
    RemoveQuietly(book.partialPath, book.isFolder);
    PrintError("Failed to upload '%s' file.\n", localFile.c_str());
    return FS_FILE_WRITEERROR;
}

}  // namespace

int PutPdfToIOS(const std::string& folder, const std::string& catalogPath, const std::string& localFile)
{
    if (!ListedCatalogSizeReadable(catalogPath))
        return FS_FILE_READERROR;
    const NewBook book = MakeNewBook(folder, localFile, false);
    const PartialFolder partialFolder(book.devicePath);
    if (!partialFolder.made()) {
        PrintError("Failed to upload '%s' file.\n", localFile.c_str());
        return FS_FILE_WRITEERROR;
    }
    const int copied = gPlugin.FsPutFile(localFile.c_str(), book.partialPath.c_str(), FS_COPYFLAGS_OVERWRITE);
    if (copied != FS_FILE_OK) {
        // A plug-in may leave part of a copy that failed.
        RemoveQuietly(book.partialPath, false);
        PrintError("Failed to upload '%s' file, ErrorCode = %d.\n", localFile.c_str(), copied);
        return copied;
    }
    return CatalogueAndName(catalogPath, localFile, book, true);
}

int PutEpubToIOS(const std::string& folder, const std::string& catalogPath, const std::string& localFile)
{
    if (!PathExists(localFile)) {
        PrintError("Failed to upload '%s' file.\n", localFile.c_str());
        return -1;
    }
    if (!ListedCatalogSizeReadable(catalogPath))
        return FS_FILE_READERROR;
    std::string workFolder;
    if (!UnzipToTemp(localFile, workFolder)) {
        PrintError("Failed to unpack '%s' file.\n", localFile.c_str());
        return -1;
    }
    const NewBook book = MakeNewBook(folder, localFile, true);
    const PartialFolder partialFolder(book.devicePath);
    const int copied = partialFolder.made() ? PutIOSDir(workFolder, book.partialPath) : 0;
    DeleteLocalDir(workFolder);
    if (!copied) {
        // Half a book on the device is worse than none.
        RemoveQuietly(book.partialPath, true);
        PrintError("Failed to upload '%s' file.\n", localFile.c_str());
        return -1;
    }
    return CatalogueAndName(catalogPath, localFile, book, false);
}
