// Books on their way onto the device or off it. A book is copied, and a book to be deleted moved
// aside, into the hidden folder ".bookferry-partial" of its folder, which no list shows; it takes
// its own name only once it is whole and catalogued. So a run stopped half-way, even killed,
// leaves nothing that passes for a book, and the next run knows what it left from that folder
// alone, without a look at the whole device.
#pragma once

#include <string>

// The book's partial path: its folder + "/.bookferry-partial/" + its file name.
std::string PartialBookPath(const std::string& devicePath);

// The folder of a book's partial path, for as long as the book is on its way: made first, and
// removed at the end once it holds nothing more.
class PartialFolder {
public:
    explicit PartialFolder(const std::string& devicePath);
    ~PartialFolder();
    PartialFolder(const PartialFolder&) = delete;
    PartialFolder& operator=(const PartialFolder&) = delete;

    bool made() const { return made_; }

private:
    std::string path_;
    bool made_;
};

// Whether a device file name is that of the folder of partial books.
bool IsPartialFolderName(const std::string& name);

// Gives a book copied or moved aside its own name; true when done. That name must be free.
bool NameBook(const std::string& partialPath, const std::string& devicePath);

// Sets right what stopped runs left in "/Books" and "/Books/Purchases", and what failed runs could
// not take back. A partial book whose name its catalogue holds, while no book has that name, was
// whole when its run stopped (an upload had catalogued it, a deletion had not yet uncatalogued it),
// or its entry went back up after its deletion failed, and takes its name; a backup an upload left
// waiting is set right (catalog_backup.h); every other goes. A folder whose catalogue cannot be
// read is left as it is. Only for a run that holds the device's lock: no other run can then be at
// work on a partial book.
void SetRightStoppedRuns();

// The same for a run that takes no turn at the device (a list), when it can take the lock at once;
// false when another run holds it, and may be at work on the partial books, or when the device's
// serial number, which names its lock, cannot be read.
bool SetRightStoppedRunsIfDeviceFree();
