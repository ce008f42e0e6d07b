#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "book_device.h"
#include "zip_archives.h"

namespace {

class BookFaultTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteFileBytes(device.devicePath("/Books/00000000000000AA.pdf"), "old chart");
        SaveDeviceCatalog(device, "/Books/Books.plist", CatalogOf({BookEntryOf("Old", "00000000000000AA.pdf", "AA")}));
        WriteFileBytes(local / "new.pdf", "%PDF new");
        MakeEpub(local / "new.epub", epubFiles);
    }

    std::map<std::string, std::string> Device() const { return TreeSnapshot(device.root()); }

    const std::map<std::string, std::string> epubFiles = {{"mimetype", "application/epub+zip"},
                                                          {"a.xhtml", "a"},
                                                          {"b.xhtml", "b"},
                                                          {"c.xhtml", "c"},
                                                          {"d.xhtml", "d"},
                                                          {"e.xhtml", "e"}};
    DeviceFixture device;
    TempFolder local;
};

void OpenToEveryone(const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders)
        chmod(folder.c_str(), 0777);
}

// A catalogue the device has but cannot give: only one that is missing may start from the
// empty template.
TEST_F(BookFaultTest, CatalogueThatCannotBeCopiedIsNeverReplaced)
{
    WriteFileBytes(device.root() + "/.read-errors", "/Books/Books.plist\n");
    const auto before = Device();

    for (const std::string& book : {local / "new.pdf", local / "new.epub"}) {
        SCOPED_TRACE(book);
        const ToolRun run = device.Run({"-putfile", "-pcfile", book});
        EXPECT_TRUE(HasLine(run.output, "[ERROR] Failed to load '/Books/Books.plist' file.")) << run.output;
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(Device(), before);
    }
}

// Copies that fail leave the catalogue as the run found it, and never a book without its entry.
TEST_F(BookFaultTest, FailedUploadLeavesTheDeviceAsItWas)
{
    struct CopyCase {
        const char* behaviour;
        bool catalogueBefore;
        bool catalogueIsFolder;
        const char* localBook;  // made as a folder when it ends in "/"
        std::string errorLine;
    };
    const CopyCase cases[] = {
        {"the book is missing; the catalogue goes back as downloaded", true, false, "missing.pdf",
         "[ERROR] Failed to upload '" + (local / "missing.pdf") + "' file, ErrorCode = 2."},
        {"the book is a folder; the catalogue goes back as downloaded", true, false, "folder.pdf/",
         "[ERROR] Failed to upload '" + (local / "folder.pdf") + "' file, ErrorCode = 2."},
        {"the book is missing; a catalogue made from the template goes again", false, false, "missing.pdf",
         "[ERROR] Failed to upload '" + (local / "missing.pdf") + "' file, ErrorCode = 2."},
        {"the catalogue cannot be written; the book is not copied", false, true, "new.pdf",
         "[ERROR] Failed to upload '/Books/Books.plist' file, ErrorCode = 4."},
        {"the catalogue cannot be written; the ePub folder copied before it goes again", false, true, "new.epub",
         "[ERROR] Failed to upload '/Books/Books.plist' file, ErrorCode = 4."},
    };
    for (const CopyCase& row : cases) {
        SCOPED_TRACE(row.behaviour);
        DeviceFixture fresh;
        WriteFileBytes(fresh.devicePath("/Books/00000000000000AA.pdf"), "old chart");
        if (row.catalogueBefore)
            SaveDeviceCatalog(fresh, "/Books/Books.plist",
                              CatalogOf({BookEntryOf("Old", "00000000000000AA.pdf", "AA")}));
        if (row.catalogueIsFolder)
            MakeFolders(fresh.devicePath("/Books/Books.plist"));
        std::string book = local / row.localBook;
        if (book.back() == '/') {
            book.pop_back();
            MakeFolders(book);
        }
        const auto before = TreeSnapshot(fresh.root());

        const ToolRun run = fresh.Run({"-putfile", "-pcfile", book});
        EXPECT_TRUE(HasLine(run.output, row.errorLine)) << run.output;
        EXPECT_EQ(TreeSnapshot(fresh.root()), before);
    }
}

// A folder copy that fails part-way: one chapter of the ePub unpacks unreadable, so its copy
// fails while the chapters beside it are copied. Permission bits must stop bookferry for that.
TEST_F(BookFaultTest, EpubFolderCopyThatFailsPartWayLeavesNoHalfBook)
{
    std::vector<ZipEntry> entries;
    for (const auto& [name, bytes] : epubFiles)
        entries.push_back({name == "c.xhtml" ? ZipEntry::UnreadableFile : ZipEntry::File, name, bytes});
    MakeZip(local / "locked.epub", entries);
    const std::map<std::string, std::string> environment = {{"QUAYLINK_ROOT", device.root()},
                                                            {"TMPDIR", device.tempDir()}};
    OpenToEveryone({device.root(), device.devicePath("/Books"), device.tempDir(), device.workDir(), local.path()});
    const std::string why = WhyUnprivilegedCannotRead({BookferryPath(), ProgramFolder() + "/quaylink.so",
                                                       ProgramFolder() + "/7z", device.devicePath("/Books"),
                                                       device.tempDir(), device.workDir(), local / "locked.epub"});
    if (!why.empty())
        GTEST_SKIP() << why;
    const auto before = Device();

    const ToolRun run = RunProgramUnprivileged(
        BookferryPath(), {"-debug", "-putfile", "-pcfile", local / "locked.epub"}, environment, device.workDir());

    EXPECT_NE(run.output.find("ProgressProc: [1] [100] \"/Books/.bookferry-partial/"), std::string::npos)
        << "no file was copied\n"
        << run.output;
    EXPECT_TRUE(HasLine(run.output, "[ERROR] Failed to upload '" + (local / "locked.epub") + "' file.")) << run.output;
    EXPECT_EQ(Device(), before);
}

// A backup the device refuses: an upload has changed nothing yet and stops; a deletion, which
// the user asked for, goes on with a warning that the window does not take for a failure.
TEST_F(BookFaultTest, BackupThatCannotBeMadeStopsAnUploadButNotADeletion)
{
    // A run that starts just before midnight may make tomorrow's backup. An upload's waits among
    // the partial books until the upload is done.
    const std::time_t now = std::time(nullptr);
    std::string refused;
    for (const std::string folder : {"/Books/", "/Books/.bookferry-partial/"})
        for (const std::time_t day : {now, now + 24 * 60 * 60})
            refused += folder + BackupNameAt("Books.plist", day) + "\n";
    WriteFileBytes(device.root() + "/.put-fails", refused);
    const auto before = Device();

    const ToolRun upload = device.Run({"-putfile", "-pcfile", local / "new.pdf"});
    EXPECT_EQ(TextLines(upload.output).back().rfind("[ERROR] Failed to Backup '/Books/Backup-", 0), 0u)
        << upload.output;
    EXPECT_EQ(upload.exitCode, 1);
    EXPECT_EQ(Device(), before);

    const ToolRun deletion = device.Run({"-delfile", "-iosfile", "/Books/00000000000000AA.pdf"});
    const std::vector<std::string> lines = TextLines(deletion.output);
    ASSERT_EQ(lines.size(), 6u) << deletion.output;
    // The backup comes last, when the book has made room for it.
    EXPECT_EQ(lines[2], "PutFileToIOS: '/Books/Books.plist', return 0");
    EXPECT_EQ(lines[4].rfind("[WARNING] Failed to Backup '/Books/Backup-", 0), 0u) << deletion.output;
    EXPECT_EQ(lines[5], "Delete IOS File: '/Books/00000000000000AA.pdf', return 1");
    EXPECT_EQ(deletion.output.find("[ERROR]"), std::string::npos) << deletion.output;
    EXPECT_EQ(deletion.exitCode, 0);
    EXPECT_FALSE(FileExists(device.devicePath("/Books/00000000000000AA.pdf")));
    EXPECT_TRUE(CatalogBooks(LoadDeviceCatalog(device, "/Books/Books.plist")).empty());
}

// The upload is done when its backup cannot take its name: it says so, and the next run names it.
TEST_F(BookFaultTest, BackupThatCannotTakeItsNameIsNamedByTheNextRun)
{
    const std::string catalogue = ReadFileBytes(device.devicePath("/Books/Books.plist"));
    WriteFileBytes(device.root() + "/.rename-fails", "/Books/.bookferry-partial/Backup-*\n");

    const std::time_t start = std::time(nullptr);
    const ToolRun upload = device.Run({"-putfile", "-pcfile", local / "new.pdf"});
    const std::time_t end = std::time(nullptr);
    EXPECT_EQ(upload.exitCode, 0) << upload.output;
    const std::vector<std::string> lines = TextLines(upload.output);
    ASSERT_EQ(lines.size(), 2u) << upload.output;
    EXPECT_EQ(lines[1].rfind("[WARNING] Failed to name '/Books/Backup-", 0), 0u) << upload.output;
    EXPECT_EQ(BackupMadeBetween(device, "/Books", "Books.plist", start, end), "");
    EXPECT_EQ(CatalogBooks(LoadDeviceCatalog(device, "/Books/Books.plist")).size(), 2u);

    std::remove((device.root() + "/.rename-fails").c_str());
    const ToolRun list = device.Run({"-list"});
    EXPECT_EQ(list.exitCode, 0) << list.output;
    EXPECT_EQ(ParseBookLines(list.output).size(), 2u) << list.output;
    const std::string backup = BackupMadeBetween(device, "/Books", "Books.plist", start, end);
    ASSERT_NE(backup, "");
    EXPECT_EQ(ReadFileBytes(backup), catalogue);
    EXPECT_EQ(PartialBookNames(device, "/Books"), std::vector<std::string>{});
}

TEST_F(BookFaultTest, EpubThatCannotBeUnpackedCopiesNothing)
{
    const std::pair<const char*, std::string> archives[] = {
        {"not a zip", "This is plain text, not an archive."},
        {"an empty zip", std::string("PK\x05\x06", 4) + std::string(18, '\0')},
        {"a zip cut short", ReadFileBytes(local / "new.epub").substr(0, 300)},
    };
    const auto before = Device();
    for (const auto& [behaviour, bytes] : archives) {
        SCOPED_TRACE(behaviour);
        WriteFileBytes(local / "bad.epub", bytes);
        const ToolRun run = device.Run({"-putfile", "-pcfile", local / "bad.epub"});
        EXPECT_TRUE(HasLine(run.output, "[ERROR] Failed to unpack '" + (local / "bad.epub") + "' file.")) << run.output;
        EXPECT_EQ(Device(), before);
    }
}

// A catalogue without "Books" has no place for the new entry: the book is not copied either.
TEST_F(BookFaultTest, CatalogueWithoutBooksTakesNoBook)
{
    const std::string catalogue =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Other</key><string>x</string></dict></plist>";
    WriteFileBytes(device.devicePath("/Books/Books.plist"), catalogue);
    const auto before = Device();

    for (const std::string& book : {local / "new.pdf", local / "new.epub"}) {
        SCOPED_TRACE(book);
        const ToolRun run = device.Run({"-putfile", "-pcfile", book});
        EXPECT_TRUE(HasLine(run.output, "[ERROR] Failed to load '/Books/Books.plist' file.")) << run.output;
        EXPECT_EQ(Device(), before);
    }
}

// A catalogue that cannot be read, or whose values are of the wrong kind, ends the run's
// operations with an error line that says so and is never written.
TEST_F(BookFaultTest, CatalogueOfTheWrongShapeIsLeftAlone)
{
    const struct {
        const char* behaviour;
        std::string bytes;
        std::string errorLine;
    } catalogues[] = {
        {"not a property list", "<html>not a catalogue</html>",
         "[ERROR] Failed to load '/Books/Books.plist' file: Plist: XML unknown node type."},
        {"an empty file", "", "[ERROR] Failed to load '/Books/Books.plist' file: Can't read zero length data."},
        {"Books is not an array",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Books</key><string>x</string></dict></plist>",
         "[ERROR] Failed to load '/Books/Books.plist' file: a value of the wrong kind."},
        {"an entry is not a dictionary",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Books</key><array><string>00000000000000AA.pdf"
         "</string></array></dict></plist>",
         "[ERROR] Failed to load '/Books/Books.plist' file: a value of the wrong kind."},
    };
    struct Operation {
        std::vector<std::string> arguments;
        std::vector<std::string> booksAfter;  // /Books afterwards
    };
    const Operation operations[] = {
        {{"-putfile", "-pcfile", local / "new.pdf"}, {"00000000000000AA.pdf", "Books.plist", "Purchases"}},
        // The ePub folder is copied before the catalogue is read, and goes again.
        {{"-putfile", "-pcfile", local / "new.epub"}, {"00000000000000AA.pdf", "Books.plist", "Purchases"}},
        // The catalogue is read before the book is deleted: the book stays with its entry.
        {{"-delfile", "-iosfile", "/Books/00000000000000AA.pdf"}, {"00000000000000AA.pdf", "Books.plist", "Purchases"}},
        // The failed list skips the upload.
        {{"-list", "-putfile", "-pcfile", local / "new.pdf"}, {"00000000000000AA.pdf", "Books.plist", "Purchases"}},
    };
    for (const auto& [behaviour, bytes, errorLine] : catalogues) {
        for (const Operation& operation : operations) {
            SCOPED_TRACE(std::string(behaviour) + ": " + operation.arguments[0] + " " + operation.arguments.back());
            DeviceFixture fresh;
            WriteFileBytes(fresh.devicePath("/Books/00000000000000AA.pdf"), "old chart");
            WriteFileBytes(fresh.devicePath("/Books/Books.plist"), bytes);
            std::vector<std::string> arguments = {"-debug"};
            arguments.insert(arguments.end(), operation.arguments.begin(), operation.arguments.end());

            const ToolRun run = fresh.Run(arguments);
            EXPECT_TRUE(HasLine(run.output, errorLine)) << run.output;
            EXPECT_EQ(ReadFileBytes(fresh.devicePath("/Books/Books.plist")), bytes);
            EXPECT_EQ(FolderNames(fresh.devicePath("/Books")), operation.booksAfter);
        }
    }
}

}  // namespace
