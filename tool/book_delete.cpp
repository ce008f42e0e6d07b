#include "book_delete.h"

#include <cstdint>

#include "catalog_backup.h"
#include "catalog_download.h"
#include "catalog_edit.h"
#include "catalog_entries.h"
#include "device_files.h"
#include "device_listing.h"
#include "output.h"
#include "partial_books.h"
#include "path_parts.h"
#include "plugin/plugin_api.h"
#include "text_encoding.h"

namespace {

std::string CatalogOfFolder(const std::string& devicePath)
{
    if (devicePath.find("/Books/Purchases/") != std::string::npos)
        return "/Books/Purchases/Purchases.plist";
    if (devicePath.find("/Books/") != std::string::npos)
        return "/Books/Books.plist";
    return "";
}

// Whether the book is on the device, and the size of its catalogue when that is in the same
// folder, from one listing of the folder.
bool FindBook(const std::string& path, const std::string& catalogPath, uint64_t& catalogSize)
{
    const std::string name = FileName(path);
    const std::string folder = FileFolder(path);
    bool found = false;
    VisitDeviceDir(folder, [&](const FsFindData& entry) {
        found = found || name == entry.cFileName;
        if (!catalogPath.empty() && FileFolder(catalogPath) == folder && FileName(catalogPath) == entry.cFileName)
            catalogSize = EntrySize(entry);
    });
    return found && !name.empty();
}

// Removes a book; true when it is gone. count: the entries of an ePub folder removed.
bool RemoveBook(const std::string& path, bool isEpub, int& count)
{
    return isEpub ? RemoveIOSDir(path, count) != 0 : gPlugin.FsDeleteFile(path.c_str()) != 0;
}

// Takes the book's entry out of its catalogue and prints what became of it; 1 when the entry was
// there and the catalogue without it went up, with the catalogue as it was in edit.deviceCopy.
int DeleteBookFromCatalog(const std::string& catalogPath, const std::string& fileName, RemovedBook& removed,
                          EditResult& edit)
{
    bool entryFound = false;
    edit = EditCatalog({catalogPath, false, false}, [&](PlistDict& catalog) {
        entryFound = RemoveBookByPath(catalog, fileName, removed) != 0;
        return entryFound;
    });
    // A device without the catalogue has no entry to take out, and says nothing of it.
    if (entryFound) {
        PrintLine("DeleteBookFromPList2: '%s', return %d\n", fileName.c_str(), 1);
        if (edit.uploadResult >= 0)
            PrintLine("PutFileToIOS: '%s', return %d\n", catalogPath.c_str(), edit.uploadResult);
    } else if (!edit.deviceCopy.empty()) {
        PrintLine("DeleteBookFromPList1: '%s', return %d\n", fileName.c_str(), 0);
    }
    const int result = edit.outcome == EditOutcome::Uploaded ? 1 : 0;
    // A catalogue that could not be read has said so.
    if (edit.outcome != EditOutcome::Failed || !edit.deviceCopy.empty())
        PrintLine("Delete '%s' from '%s' file, return %d\n", fileName.c_str(), catalogPath.c_str(), result);
    return result;
}

// Gives a book moved aside its name again; when it cannot take it, says what the next run on the
// device does with the book it finds aside, and returns false.
bool NameBookAgain(const std::string& path, const std::string& partial, const char* nextRun)
{
    if (NameBook(partial, path))
        return true;
    PrintError("Failed to delete '%s' file, nor could it take its name again: the next run on the device %s.\n",
               path.c_str(), nextRun);
    return false;
}

// Lists a book that could not be removed again, whole or in part, so that its deletion can be
// tried again: its entry goes back up first, and only then does the book take its name, so that
// a run stopped between the two leaves it where the next run names it. An entry that cannot go
// back up leaves the book aside, where the next run removes it, as no entry names it.
void PutBackUnremovedBook(const std::string& path, const std::string& partial, const std::string& catalogPath,
                          const RemovedBook* removed)
{
    if (removed && EditCatalog({catalogPath, false, false}, [removed](PlistDict& catalog) {
                       return RestoreBook(catalog, *removed) != 0;
                   }).outcome != EditOutcome::Uploaded) {
        PrintError("Failed to delete '%s' file, nor could its entry be put back: the next run on the device "
                   "removes it.\n",
                   path.c_str());
        return;
    }
    if (NameBookAgain(path, partial, removed ? "names it again" : "removes it"))
        PrintError("Failed to delete '%s' file.\n", path.c_str());
}

// A PDF or an ePub in a catalogued folder. Returns 1 when both the entry and the book went.
int DeleteCatalogedBook(const std::string& path, const std::string& catalogPath, bool isEpub, int& count)
{
    const std::string partial = PartialBookPath(path);
    const PartialFolder partialFolder(path);
    if (!partialFolder.made() || !NameBook(path, partial)) {
        PrintError("Failed to delete '%s' file.\n", path.c_str());
        return 0;
    }
    const std::string fileName = FileName(path);
    RemovedBook removed;
    EditResult edit;
    const int catalogResult = DeleteBookFromCatalog(catalogPath, fileName, removed, edit);
    if (edit.outcome == EditOutcome::Failed) {
        // The catalogue is as it was, and the book must be too.
        NameBookAgain(path, partial, "sets it right");
        return 0;
    }
    if (!RemoveBook(partial, isEpub, count)) {
        PutBackUnremovedBook(path, partial, catalogPath, catalogResult ? &removed : nullptr);
        return 0;
    }
    if (catalogResult)
        BackupIOSFileLeavingRoom(catalogPath, edit.deviceCopy, edit.editedCopy);
    return catalogResult;
}

}  // namespace

int DeleteIOSFile(const std::string& devicePath)
{
    if (devicePath.empty())
        return 0;
    std::string path = devicePath;
    ReplaceAll(path, "\\", "/");
    if (path[0] != '/') {
        PrintError("You must pass a full path to delete a file from IOS.\n");
        return 0;
    }
    const std::string extension = FileExtension(path);
    const bool isPdf = EqualsNoCase(extension, ".pdf");
    const bool isEpub = EqualsNoCase(extension, ".epub");
    const std::string catalogPath = isPdf || isEpub ? CatalogOfFolder(path) : "";
    int count = 0;
    int result = 0;
    // A path that names no book (a mistyped one, one the device refuses) must not cost the
    // catalogue the entry of the file name it ends in.
    uint64_t catalogSize = 0;
    if (!FindBook(path, catalogPath, catalogSize)) {
        PrintError("Failed to delete '%s' file.\n", path.c_str());
    } else if (!catalogPath.empty() && !CatalogSizeReadable(catalogPath, catalogSize)) {
        // Refused before it is copied, as the listing that found the book tells its size.
    } else if (!catalogPath.empty()) {
        result = DeleteCatalogedBook(path, catalogPath, isEpub, count);
    } else if (!RemoveBook(path, isEpub, count)) {
        PrintError("Failed to delete '%s' file.\n", path.c_str());
    } else {
        // Outside the catalogued folders no entry is taken out.
        result = isPdf || isEpub ? 0 : 1;
    }
    if (isEpub)
        PrintLine("Delete IOS File: '%s', return %d, deleted %d files.\n", path.c_str(), result, count);
    else
        PrintLine("Delete IOS File: '%s', return %d\n", path.c_str(), result);
    return result;
}
