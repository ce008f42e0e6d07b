/*
 * Runs the tool with -delfile against a device folder built afresh for the case, then compares its
 * printed lines, the files left and the catalogues with what is expected. A table covers single
 * files: which catalogue is edited, when a backup appears and which targets are refused. The other
 * tests cover a book that is a folder, a catalogue that cannot be written or read, and paths or
 * links that lead off the device. The failures are brought about by control files written into the
 * device root before the run.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "book_device.h"

namespace {

// The bystander: its entry must survive the deletion of another book. It has to stay above
// kDeleteCases, whose rows copy it while the globals of this file are set up in order.
const PlistDict kOtherBook = BookEntryOf("Other", "KEEP.pdf", "KEEP");

// One run of the table: the device before it, the target, and the output and catalogues after it.
// The rows are filled by position, so a new field has to go into each of them at the same place.
// The exit code is no field; the test derives it from the lines.
struct DeleteCase {
    const char* behaviour;
    const char* target;              // -iosfile
    std::vector<const char*> files;  // device files made before the run
    PlistArray books;                // /Books/Books.plist before the run
    PlistArray purchases;            // /Books/Purchases/Purchases.plist before the run
    std::vector<const char*> lines;  // printed after the status line
    // Compared by count and by the Path of each entry, in order.
    PlistArray booksAfter;
    // Compared by count alone.
    PlistArray purchasesAfter;
    // Whether a backup must appear during the run; false means that none may.
    bool backupOfBooks;
    bool backupOfPurchases;
};

// An entry with a Path and no Name. Its Path may equal the target's file name, and it must still
// be passed over.
PlistDict Nameless(const std::string& path)
{
    PlistDict entry;
    entry["Path"] = path;
    return entry;
}

// A final "return 0" does not by itself mean a failed run: LOST.pdf and the book in /Other end
// with it, yet are expected to exit with 0, because no [ERROR] line is printed. In the second row
// both catalogues list 1234.pdf, which shows that the folder of the target, not the file name,
// picks the catalogue.
const DeleteCase kDeleteCases[] = {
    {"a book in /Books edits Books.plist",
     "/Books/QKUY.pdf",
     {"/Books/QKUY.pdf", "/Books/KEEP.pdf"},
     {BookEntryOf("Q", "QKUY.pdf", "QKUY"), kOtherBook},
     {},
     {"DeleteBookFromPList2: 'QKUY.pdf', return 1", "PutFileToIOS: '/Books/Books.plist', return 0",
      "Delete 'QKUY.pdf' from '/Books/Books.plist' file, return 1", "Delete IOS File: '/Books/QKUY.pdf', return 1"},
     {kOtherBook},
     {},
     true,
     false},
    {"a book in /Books/Purchases edits Purchases.plist",
     "/Books/Purchases/1234.pdf",
     {"/Books/Purchases/1234.pdf"},
     {BookEntryOf("Same name", "1234.pdf", "B1234")},
     {BookEntryOf("Bought", "1234.pdf", "1234"), kOtherBook},
     {"DeleteBookFromPList2: '1234.pdf', return 1", "PutFileToIOS: '/Books/Purchases/Purchases.plist', return 0",
      "Delete '1234.pdf' from '/Books/Purchases/Purchases.plist' file, return 1",
      "Delete IOS File: '/Books/Purchases/1234.pdf', return 1"},
     {BookEntryOf("Same name", "1234.pdf", "B1234")},
     {kOtherBook},
     false,
     true},
    {"backslashes are read as slashes",
     "\\Books\\QKUY.PDF",
     {"/Books/QKUY.PDF"},
     {BookEntryOf("Q", "QKUY.PDF", "QKUY")},
     {},
     {"DeleteBookFromPList2: 'QKUY.PDF', return 1", "PutFileToIOS: '/Books/Books.plist', return 0",
      "Delete 'QKUY.PDF' from '/Books/Books.plist' file, return 1", "Delete IOS File: '/Books/QKUY.PDF', return 1"},
     {},
     {},
     true,
     false},
    {"an element without Name or Path before the match is passed over; only the first match goes",
     "/Books/QKUY.pdf",
     {"/Books/QKUY.pdf"},
     {Nameless("QKUY.pdf"), BookEntryOf("First", "QKUY.pdf", "Q1"), BookEntryOf("Second", "QKUY.pdf", "Q2")},
     {},
     {"DeleteBookFromPList2: 'QKUY.pdf', return 1", "PutFileToIOS: '/Books/Books.plist', return 0",
      "Delete 'QKUY.pdf' from '/Books/Books.plist' file, return 1", "Delete IOS File: '/Books/QKUY.pdf', return 1"},
     {Nameless("QKUY.pdf"), BookEntryOf("Second", "QKUY.pdf", "Q2")},
     {},
     true,
     false},
    {"a book without an entry is deleted and the catalogue left alone",
     "/Books/LOST.pdf",
     {"/Books/LOST.pdf"},
     {kOtherBook},
     {},
     {"DeleteBookFromPList1: 'LOST.pdf', return 0", "Delete 'LOST.pdf' from '/Books/Books.plist' file, return 0",
      "Delete IOS File: '/Books/LOST.pdf', return 0"},
     {kOtherBook},
     {},
     false,
     false},
    {"a book that is not on the device is a failure and leaves the catalogue alone",
     "/Books/QKUY.pdf",
     {},
     {BookEntryOf("Q", "QKUY.pdf", "QKUY")},
     {},
     {"[ERROR] Failed to delete '/Books/QKUY.pdf' file.", "Delete IOS File: '/Books/QKUY.pdf', return 0"},
     {BookEntryOf("Q", "QKUY.pdf", "QKUY")},
     {},
     false,
     false},
    {"a book outside /Books touches no catalogue",
     "/Other/QKUY.pdf",
     {"/Other/QKUY.pdf"},
     {BookEntryOf("Q", "QKUY.pdf", "QKUY")},
     {},
     {"Delete IOS File: '/Other/QKUY.pdf', return 0"},
     {BookEntryOf("Q", "QKUY.pdf", "QKUY")},
     {},
     false,
     false},
    {"another extension deletes the file alone",
     "/Books/notes.txt",
     {"/Books/notes.txt"},
     {BookEntryOf("Notes", "notes.txt", "N")},
     {},
     {"Delete IOS File: '/Books/notes.txt', return 1"},
     {BookEntryOf("Notes", "notes.txt", "N")},
     {},
     false,
     false},
    {"a path that is not a full path is refused",
     "Books/QKUY.pdf",
     {"/Books/QKUY.pdf"},
     {BookEntryOf("Q", "QKUY.pdf", "QKUY")},
     {},
     {"[ERROR] You must pass a full path to delete a file from IOS."},
     {BookEntryOf("Q", "QKUY.pdf", "QKUY")},
     {},
     false,
     false},
};

// Each row gets a device of its own, so nothing is carried from one to the next, and the trace
// names the row that failed.
TEST(DeleteBook, DeletesTheFileAndItsEntryFromTheRightCatalogue)
{
    for (const DeleteCase& row : kDeleteCases) {
        SCOPED_TRACE(row.behaviour);
        DeviceFixture device;
        for (const char* file : row.files) {
            // Cuts the path at its last slash: for /Books/Purchases/1234.pdf the folders down to
            // Purchases are made.
            MakeFolders(device.devicePath(file).substr(0, device.devicePath(file).rfind('/')));
            WriteFileBytes(device.devicePath(file), "book");
        }
        SaveDeviceCatalog(device, "/Books/Books.plist", CatalogOf(row.books));
        SaveDeviceCatalog(device, "/Books/Purchases/Purchases.plist", CatalogOf(row.purchases));
        // Taken before the run, because a backup must hold the old catalogue byte for byte.
        const std::string booksBefore = ReadFileBytes(device.devicePath("/Books/Books.plist"));
        const std::string purchasesBefore = ReadFileBytes(device.devicePath("/Books/Purchases/Purchases.plist"));

        // The two times enclose the run and are the bounds within which a backup is looked for
        // below.
        const std::time_t start = std::time(nullptr);
        const ToolRun run = device.Run({"-delfile", "-iosfile", row.target});
        const std::time_t end = std::time(nullptr);
        // The whole output is compared, so a line too many fails as well as one missing.
        std::vector<std::string> expected = {"[OK] iOS Status: IPOD_ERR_OK"};
        expected.insert(expected.end(), row.lines.begin(), row.lines.end());
        EXPECT_EQ(TextLines(run.output), expected);
        // The newline ties the match to the start of a line. It cannot miss an error, since the
        // status line always comes first.
        const bool failed = std::string(run.output).find("\n[ERROR]") != std::string::npos;
        EXPECT_EQ(run.exitCode, failed ? 1 : 0);

        // The target goes unless the path was refused; every other file stays.
        std::string target = row.target;
        // The device files are listed with slashes: "\Books\QKUY.PDF" has to become
        // "/Books/QKUY.PDF" to be found among them.
        std::replace(target.begin(), target.end(), '\\', '/');
        // The row of the missing book starts with an [ERROR] line too, but it lists no files, so
        // the loop below has nothing to check for it.
        const bool refused = std::string(row.lines.front()).rfind("[ERROR]", 0) == 0;
        for (const char* file : row.files)
            EXPECT_EQ(FileExists(device.devicePath(file)), refused || file != target) << file;
        const PlistDict booksAfter = LoadDeviceCatalog(device, "/Books/Books.plist");
        EXPECT_EQ(CatalogBooks(booksAfter).size(), row.booksAfter.size());
        // Bounded by both sizes, because a wrong count above does not stop the test.
        for (size_t i = 0; i < row.booksAfter.size() && i < CatalogBooks(booksAfter).size(); ++i)
            EXPECT_EQ(TextOf(CatalogBooks(booksAfter)[i], "Path"), TextOf(row.booksAfter[i], "Path"));
        const PlistDict purchasesAfter = LoadDeviceCatalog(device, "/Books/Purchases/Purchases.plist");
        EXPECT_EQ(CatalogBooks(purchasesAfter).size(), row.purchasesAfter.size());

        const std::string booksBackup = BackupMadeBetween(device, "/Books", "Books.plist", start, end);
        const std::string purchasesBackup =
            BackupMadeBetween(device, "/Books/Purchases", "Purchases.plist", start, end);
        // An empty path stands for no backup found.
        EXPECT_EQ(!booksBackup.empty(), row.backupOfBooks);
        EXPECT_EQ(!purchasesBackup.empty(), row.backupOfPurchases);
        if (row.backupOfBooks) {
            EXPECT_EQ(ReadFileBytes(booksBackup), booksBefore);
        }
        if (row.backupOfPurchases) {
            EXPECT_EQ(ReadFileBytes(purchasesBackup), purchasesBefore);
        }
    }
}

// A book that is a folder: its entry goes first, then the contents from the deepest level up. With
// two files in OEBPS the output has nine lines: the status, three for the catalogue, one for each
// file, one for each of the two folders, and the result.
TEST(DeleteBook, EpubFolderGoesDeepestFirstAfterItsEntry)
{
    DeviceFixture device;
    const std::string book = "/Books/0123456789ABCDEF.epub";
    MakeFolders(device.devicePath(book + "/OEBPS"));
    WriteFileBytes(device.devicePath(book + "/OEBPS/a.xhtml"), "a");
    WriteFileBytes(device.devicePath(book + "/OEBPS/b.xhtml"), "b");
    SaveDeviceCatalog(device, "/Books/Books.plist",
                      CatalogOf({BookEntryOf("Sea", "0123456789ABCDEF.epub", "0123456789ABCDEF"), kOtherBook}));

    const ToolRun run = device.Run({"-delfile", "-iosfile", book});
    const std::vector<std::string> lines = TextLines(run.output);
    // Has to stop the test here, as the checks below index up to lines[8].
    ASSERT_EQ(lines.size(), 9u) << run.output;
    EXPECT_EQ(lines[1], "DeleteBookFromPList2: '0123456789ABCDEF.epub', return 1");
    EXPECT_EQ(lines[2], "PutFileToIOS: '/Books/Books.plist', return 0");
    EXPECT_EQ(lines[3], "Delete '0123456789ABCDEF.epub' from '/Books/Books.plist' file, return 1");
    // The two files come in the plug-in's order, then their folder, then the book folder, all
    // under the name the book was moved aside to.
    const std::string aside = "/Books/.bookferry-partial/0123456789ABCDEF.epub";
    EXPECT_EQ(lines[6], "[2] RemoveIOSDir: '" + aside + "/OEBPS', return 1");
    EXPECT_EQ(lines[7], "[3] RemoveIOSDir: '" + aside + "', return 1");
    EXPECT_EQ(lines[8], "Delete IOS File: '" + book + "', return 1, deleted 3 files.");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(FileExists(device.devicePath(book)));
    const PlistArray books = CatalogBooks(LoadDeviceCatalog(device, "/Books/Books.plist"));
    // Guards books[0] below, which an empty catalogue would not have.
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(TextOf(books[0], "Path"), "KEEP.pdf");
}

// The entry goes before the book: a catalogue the device refuses is a failure the caller must
// hear of, in the line it looks for, and the book stays with its entry.
TEST(DeleteBook, CatalogueThatCannotBeUploadedIsAFailureAndKeepsTheBook)
{
    // Once for a plain file and once for a folder. Both books and both entries are there in either
    // run, so the entry of the other book is at stake too.
    for (const char* book : {"/Books/QKUY.pdf", "/Books/QKUY.epub"}) {
        SCOPED_TRACE(book);
        DeviceFixture device;
        // Drops the seven characters of "/Books/", which leaves "QKUY.pdf" or "QKUY.epub".
        const std::string fileName = std::string(book).substr(7);
        MakeFolders(device.devicePath("/Books/QKUY.epub"));
        WriteFileBytes(device.devicePath("/Books/QKUY.pdf"), "book");
        SaveDeviceCatalog(device, "/Books/Books.plist",
                          CatalogOf({BookEntryOf("Q", "QKUY.pdf", "Q1"), BookEntryOf("Q", "QKUY.epub", "Q2")}));
        const std::string catalogue = ReadFileBytes(device.devicePath("/Books/Books.plist"));
        // Makes uploads to the catalogue's path fail while it can still be read, so the run gets
        // as far as editing the entry out and then cannot store the result.
        WriteFileBytes(device.root() + "/.put-fails", "/Books/Books.plist\n");

        const ToolRun run = device.Run({"-delfile", "-iosfile", book});
        const std::vector<std::string> lines = TextLines(run.output);
        // The edit reports 1 and the upload 4, and the catalogue step as a whole must then report
        // 0.
        const std::vector<std::string> expected = {
            "[ERROR] Failed to upload '/Books/Books.plist' file, ErrorCode = 4.",
            "DeleteBookFromPList2: '" + fileName + "', return 1",
            "PutFileToIOS: '/Books/Books.plist', return 4",
            "Delete '" + fileName + "' from '/Books/Books.plist' file, return 0",
        };
        // Four expected lines and the last one: with fewer than five, the iterators below would
        // start before the beginning.
        ASSERT_GE(lines.size(), expected.size() + 1) << run.output;
        // Compares the four lines just before the last. What comes earlier is left open.
        EXPECT_EQ(std::vector<std::string>(lines.end() - 1 - expected.size(), lines.end() - 1), expected);
        // Finding the text at position 0 makes this a test of the beginning only, so the line may
        // go on after "return 0".
        EXPECT_EQ(lines.back().rfind(std::string("Delete IOS File: '") + book + "', return 0", 0), 0u) << run.output;
        EXPECT_EQ(run.exitCode, 1);
        // Looked for under its own path: a book moved aside for the deletion must be back there by
        // the end.
        EXPECT_TRUE(FileExists(device.devicePath(book)));
        EXPECT_EQ(ReadFileBytes(device.devicePath("/Books/Books.plist")), catalogue);
    }
}

// The entry of a book must never outlive it: a catalogue the device has but does not give keeps
// the book where it is.
TEST(DeleteBook, CatalogueThatCannotBeReadKeepsTheBook)
{
    DeviceFixture device;
    WriteFileBytes(device.devicePath("/Books/QKUY.pdf"), "book");
    SaveDeviceCatalog(device, "/Books/Books.plist", CatalogOf({BookEntryOf("Q", "QKUY.pdf", "Q")}));
    // Makes fetching the catalogue fail although it exists, which must not be taken for a device
    // without a catalogue.
    WriteFileBytes(device.root() + "/.read-errors", "/Books/Books.plist\n");

    const ToolRun run = device.Run({"-delfile", "-iosfile", "/Books/QKUY.pdf"});
    // The full output: no line about an edited entry or an upload may appear between the error and
    // the result.
    EXPECT_EQ(TextLines(run.output), (std::vector<std::string>{"[OK] iOS Status: IPOD_ERR_OK",
                                                               "[ERROR] Failed to load '/Books/Books.plist' file.",
                                                               "Delete IOS File: '/Books/QKUY.pdf', return 0"}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(FileExists(device.devicePath("/Books/QKUY.pdf")));
}

// Paths the plug-in refuses, or links that lead off the device: reported with the usual
// lines, and nothing outside the device is touched.
TEST(DeleteBook, PathsLeadingOffTheDeviceTouchNothingThere)
{
    DeviceFixture device;
    TempFolder outside;
    // Real contents outside the device, a folder and a file, for the two links to lead to; a
    // deletion that followed a link would destroy them.
    MakeFolders(outside / "book.epub");
    WriteFileBytes(outside / "book.epub/mimetype", "application/epub+zip");
    WriteFileBytes(outside / "book.pdf", "outside");
    WriteFileBytes(device.devicePath("/Books/QKUY.pdf"), "book");
    ASSERT_EQ(symlink((outside / "book.epub").c_str(), device.devicePath("/Books/OUT.epub").c_str()), 0);
    ASSERT_EQ(symlink((outside / "book.pdf").c_str(), device.devicePath("/Books/OUT.pdf").c_str()), 0);
    SaveDeviceCatalog(device, "/Books/Books.plist",
                      CatalogOf({BookEntryOf("Q", "QKUY.pdf", "Q"), BookEntryOf("Out", "OUT.epub", "O1"),
                                 BookEntryOf("Out", "OUT.pdf", "O2")}));
    const std::string catalogue = ReadFileBytes(device.devicePath("/Books/Books.plist"));
    // Compared at the very end, after both the refused paths and the links have been tried.
    const auto outsideBefore = TreeSnapshot(outside.path());

    // The first path would lead back to a book that exists, so its failure comes from the ".." and
    // not from a missing file. The second climbs three levels from a folder two levels deep, which
    // is one above the device root.
    const std::pair<const char*, const char*> cases[] = {
        {"/Books/../Books/QKUY.pdf", "Delete IOS File: '/Books/../Books/QKUY.pdf', return 0"},
        {"/Books/Purchases/../../../etc/QKUY.pdf",
         "Delete IOS File: '/Books/Purchases/../../../etc/QKUY.pdf', return 0"},
    };
    for (const auto& [target, line] : cases) {
        const ToolRun run = device.Run({"-delfile", "-iosfile", target});
        EXPECT_TRUE(HasLine(run.output, line)) << run.output;
    }
    // Has to be checked before the links are deleted, because those runs change the catalogue.
    EXPECT_TRUE(FileExists(device.devicePath("/Books/QKUY.pdf")));
    EXPECT_EQ(ReadFileBytes(device.devicePath("/Books/Books.plist")), catalogue);

    // A link is removed as a link, with its entry; what it pointed at stays.
    const std::pair<const char*, const char*> links[] = {
        {"/Books/OUT.pdf", "Delete IOS File: '/Books/OUT.pdf', return 1"},
        {"/Books/OUT.epub", "Delete IOS File: '/Books/OUT.epub', return 1, deleted 0 files."},
    };
    for (const auto& [target, line] : links) {
        const ToolRun run = device.Run({"-delfile", "-iosfile", target});
        EXPECT_TRUE(HasLine(run.output, line)) << run.output;
        EXPECT_FALSE(FileExists(device.devicePath(target)));
    }
    // Of three entries the two for the links are gone, and the one for QKUY.pdf is left.
    EXPECT_EQ(CatalogBooks(LoadDeviceCatalog(device, "/Books/Books.plist")).size(), 1u);
    EXPECT_EQ(TreeSnapshot(outside.path()), outsideBefore);
}

}  // namespace
