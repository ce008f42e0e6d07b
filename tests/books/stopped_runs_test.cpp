// A copy killed at any step leaves nothing that the next run on that device, or into that folder,
// does not set right: no book under /Books that no entry names, no entry without its book, and
// nothing hidden beside a book copied back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>

#include "book_device.h"
#include "zip_archives.h"

namespace {

const std::string kOldPdf = "/Books/00000000000000AA.pdf";
const std::string kOldEpub = "/Books/00000000000000BB.epub";

void PutOldBooks(const DeviceFixture& device)
{
    WriteFileBytes(device.devicePath(kOldPdf), "%PDF old");
    MakeFolders(device.devicePath(kOldEpub + "/OEBPS"));
    WriteFileBytes(device.devicePath(kOldEpub + "/mimetype"), "application/epub+zip");
    WriteFileBytes(device.devicePath(kOldEpub + "/OEBPS/a.xhtml"), "a");
    WriteFileBytes(device.devicePath(kOldEpub + "/OEBPS/b.xhtml"), "b");
    SaveDeviceCatalog(device, "/Books/Books.plist",
                      CatalogOf({BookEntryOf("PDF", "00000000000000AA.pdf", "AA"),
                                 BookEntryOf("ePub", "00000000000000BB.epub", "BB")}));
}

// Every entry of /Books but the catalogue, its backups and Purchases is a book its catalogue
// names, and every entry names a book that is there; the titles of the books listed.
std::multiset<std::string> ExpectOnlyCataloguedBooks(const DeviceFixture& device)
{
    std::set<std::string> named;
    const PlistDict catalog = LoadDeviceCatalog(device, "/Books/Books.plist");
    for (const PlistValue& entry : CatalogBooks(catalog)) {
        named.insert(TextOf(entry, "Path"));
        EXPECT_TRUE(FileExists(device.devicePath("/Books/" + TextOf(entry, "Path")))) << TextOf(entry, "Path");
    }
    for (const std::string& name : FolderNames(device.devicePath("/Books"))) {
        const bool catalogueFile = name == "Books.plist" || name == "Purchases" || name.rfind("Backup-", 0) == 0;
        EXPECT_TRUE(catalogueFile || named.count(name) == 1) << "unnamed under /Books: " << name;
    }
    std::multiset<std::string> titles;
    for (const BookLine& line : ParseBookLines(device.Run({"-list"}).output))
        titles.insert(line.name);
    return titles;
}

struct KilledStep {
    const char* behaviour;
    const char* book;  // the local file uploaded
    std::string killAt;
    bool listed;  // the book is on the device once the next run is done
};

const KilledStep kUploadSteps[] = {
    {"copying the PDF", "new.pdf", "FsPutFile /Books/.bookferry-partial/*", false},
    {"reading the catalogue", "new.pdf", "FsGetFile /Books/Books.plist", false},
    {"backing the catalogue up", "new.pdf", "FsPutFile /Books/.bookferry-partial/Backup-*", false},
    {"uploading the catalogue", "new.pdf", "FsPutFile /Books/Books.plist", false},
    {"naming the PDF", "new.pdf", "FsRenMovFile /Books/.bookferry-partial/*.pdf", true},
    {"naming the backup", "new.pdf", "FsRenMovFile /Books/.bookferry-partial/Backup-*", true},
    {"making the folder of partial books", "new.pdf", "FsMkDir /Books/.bookferry-partial", false},
    {"making the ePub's folder", "new.epub", "FsMkDir /Books/.bookferry-partial/*", false},
    {"copying a chapter", "new.epub", "FsPutFile /Books/.bookferry-partial/*/OEBPS/b.xhtml", false},
    {"uploading the ePub's catalogue", "new.epub", "FsPutFile /Books/Books.plist", false},
    {"naming the ePub", "new.epub", "FsRenMovFile /Books/.bookferry-partial/*", true},
};

TEST(StoppedRuns, AnUploadKilledAtAnyStepIsSetRightByTheNextRun)
{
    for (const KilledStep& step : kUploadSteps) {
        SCOPED_TRACE(std::string("killed ") + step.behaviour);
        DeviceFixture device;
        PutOldBooks(device);
        WriteFileBytes(device.workDir() + "/new.pdf", "%PDF new");
        MakeEpub(device.workDir() + "/new.epub",
                 {{"mimetype", "application/epub+zip"}, {"OEBPS/a.xhtml", "a"}, {"OEBPS/b.xhtml", "b"}});
        WriteFileBytes(device.workDir() + "/next.pdf", "%PDF next");
        WriteFileBytes(device.root() + "/.kill-at", step.killAt + "\n");

        const ToolRun killed = device.Run({"-putfile", "-pcfile", device.workDir() + "/" + step.book});
        ASSERT_EQ(killed.exitCode, -1000) << killed.output;
        std::remove((device.root() + "/.kill-at").c_str());
        const ToolRun next = device.Run({"-putfile", "-pcfile", device.workDir() + "/next.pdf"});
        EXPECT_EQ(next.exitCode, 0) << next.output;

        std::multiset<std::string> expected = {"PDF", "ePub", "next"};
        if (step.listed)
            expected.insert("new");
        EXPECT_EQ(ExpectOnlyCataloguedBooks(device), expected);
        EXPECT_EQ(FolderNames(device.tempDir()), std::vector<std::string>{});
    }
}

// An upload's backup waits among the partial books until the upload is done. Killed before its
// catalogue went up, the upload leaves no backup; killed after, it leaves the catalogue it read as
// the day's backup, replacing an earlier one of that day as the upload would have. Backups of other
// days stay as they are.
TEST(StoppedRuns, AnUploadsBackupIsKeptOnlyWhenItsCatalogueWentUp)
{
    const struct {
        const char* behaviour;
        std::string killAt;
        bool wentUp;
    } steps[] = {
        {"killed uploading the catalogue", "FsPutFile /Books/Books.plist", false},
        {"killed naming the PDF", "FsRenMovFile /Books/.bookferry-partial/*.pdf", true},
        {"killed naming the backup", "FsRenMovFile /Books/.bookferry-partial/Backup-*", true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.behaviour);
        DeviceFixture device;
        PutOldBooks(device);
        const std::string catalogue = ReadFileBytes(device.devicePath("/Books/Books.plist"));
        const std::string otherDay = device.devicePath("/Books/Backup-20140305-Books.plist");
        WriteFileBytes(otherDay, "an earlier day's");
        const std::time_t start = std::time(nullptr);
        const std::string today = device.devicePath("/Books/" + BackupNameAt("Books.plist", start));
        WriteFileBytes(today, "earlier today");
        WriteFileBytes(device.workDir() + "/new.pdf", "%PDF new");
        WriteFileBytes(device.root() + "/.kill-at", step.killAt + "\n");
        const std::vector<std::string> namesBefore = FolderNames(device.devicePath("/Books"));

        ASSERT_EQ(device.Run({"-putfile", "-pcfile", device.workDir() + "/new.pdf"}).exitCode, -1000);
        const std::time_t end = std::time(nullptr);
        std::remove((device.root() + "/.kill-at").c_str());
        const ToolRun list = device.Run({"-list"});
        EXPECT_EQ(list.exitCode, 0) << list.output;

        const std::multiset<std::string> books =
            step.wentUp ? std::multiset<std::string>{"PDF", "ePub", "new"} : std::multiset<std::string>{"PDF", "ePub"};
        EXPECT_EQ(ExpectOnlyCataloguedBooks(device), books);
        EXPECT_EQ(PartialBookNames(device, "/Books"), std::vector<std::string>{});
        EXPECT_EQ(ReadFileBytes(otherDay), "an earlier day's");
        if (step.wentUp) {
            // Named for the day the run made it, which may have ended after midnight.
            bool kept = false;
            for (const std::time_t when : {start, end}) {
                const std::string made = device.devicePath("/Books/" + BackupNameAt("Books.plist", when));
                kept = kept || (FileExists(made) && ReadFileBytes(made) == catalogue);
            }
            EXPECT_TRUE(kept);
        } else {
            EXPECT_EQ(ReadFileBytes(today), "earlier today");
            EXPECT_EQ(FolderNames(device.devicePath("/Books")), namesBefore);
        }
    }
}

// The list too sets right what a stopped run left, once no other run is at work on the device: a
// deletion killed before its catalogue went up lists its book again.
TEST(StoppedRuns, AListSetsRightWhenNoRunIsAtWork)
{
    DeviceFixture device;
    const std::string serial = UniqueSerial("list");
    GiveSerialNumber(device, serial);
    PutOldBooks(device);
    WriteFileBytes(device.root() + "/.kill-at", "FsPutFile /Books/Books.plist\n");
    ASSERT_EQ(device.Run({"-delfile", "-iosfile", kOldEpub}).exitCode, -1000);
    std::remove((device.root() + "/.kill-at").c_str());
    ASSERT_EQ(PartialBookNames(device, "/Books"), std::vector<std::string>{"00000000000000BB.epub"});

    {
        // Another run holds the device: what it may be at work on is left alone.
        const HeldDeviceLock busy(serial);
        const ToolRun list = device.Run({"-list"});
        EXPECT_EQ(list.exitCode, 0) << list.output;
        EXPECT_EQ(ParseBookLines(list.output).size(), 1u) << list.output;
        EXPECT_EQ(PartialBookNames(device, "/Books").size(), 1u);
    }
    const ToolRun list = device.Run({"-list"});
    EXPECT_EQ(list.exitCode, 0) << list.output;
    EXPECT_EQ(ExpectOnlyCataloguedBooks(device), (std::multiset<std::string>{"PDF", "ePub"}));
    EXPECT_EQ(TreeSnapshot(device.devicePath(kOldEpub)).size(), 4u);
}

// Each chapter of an ePub, or the PDF, is copied into a work folder beside the target; a kill
// leaves it there, and the next download into that folder removes it.
TEST(StoppedRuns, ADownloadKilledAtAnyStepLeavesNothingAfterTheNextOne)
{
    const struct {
        const char* behaviour;
        std::string book;
        std::string killAt;
    } steps[] = {
        {"copying the PDF", kOldPdf, "FsGetFile " + kOldPdf},
        {"copying the ePub's first chapter", kOldEpub, "FsGetFile " + kOldEpub + "/OEBPS/a.xhtml"},
        {"copying the ePub's last chapter", kOldEpub, "FsGetFile " + kOldEpub + "/OEBPS/b.xhtml"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string("killed ") + step.behaviour);
        DeviceFixture device;
        PutOldBooks(device);
        TempFolder target;
        WriteFileBytes(target / "mine.txt", "the user's");
        const std::string extension = step.book.substr(step.book.rfind('.'));
        WriteFileBytes(device.root() + "/.kill-at", step.killAt + "\n");

        const ToolRun killed =
            device.Run({"-getfile", "-iosfile", step.book, "-pcfile", target / ("Book" + extension)});
        ASSERT_EQ(killed.exitCode, -1000) << killed.output;
        EXPECT_EQ(FolderNames(target.path()).size(), 2u) << "the killed run's work folder is left";
        std::remove((device.root() + "/.kill-at").c_str());

        const ToolRun next = device.Run({"-getfile", "-iosfile", kOldEpub, "-pcfile", target / "Other.epub"});
        EXPECT_EQ(next.exitCode, 0) << next.output;
        EXPECT_EQ(FolderNames(target.path()), (std::vector<std::string>{"Other.epub", "mine.txt"}));
        EXPECT_EQ(ReadZip(target / "Other.epub").size(), 4u);
        // Its chapters were copied in the run's temporary folder: the next run that needs one clears it.
        EXPECT_EQ(FolderNames(device.tempDir()), std::vector<std::string>{});
    }
}

// Work folders beside a target: a killed run's goes, whatever it held; a living run's, another
// user's and whatever only looks like one stay.
TEST(StoppedRuns, ADownloadRemovesOnlyTheWorkFoldersOfKilledRuns)
{
    DeviceFixture device;
    PutOldBooks(device);
    TempFolder target;
    TempFolder outside;
    WriteFileBytes(outside / "keep.txt", "outside");
    const std::string killed = target / ".bookferry-Ab3dE9";
    MakeFolders(killed + "/deeper");
    WriteFileBytes(killed + "/book.zip.Xy12Zq", "half an archive");
    WriteFileBytes(killed + "/deeper/book.pdf", "half a book");
    ASSERT_EQ(symlink(outside.path().c_str(), (killed + "/out").c_str()), 0);
    const std::string living = target / ".bookferry-Living";
    MakeFolders(living);
    WriteFileBytes(living + "/book.zip", "being written");
    const int lock = open(living.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    WriteFileBytes(target / ".bookferry-File01", "a file");
    ASSERT_EQ(symlink(outside.path().c_str(), (target / ".bookferry-Link01").c_str()), 0);
    MakeFolders(target / ".bookferry-longer-name");
    std::vector<std::string> staying = {".bookferry-File01", ".bookferry-Link01", ".bookferry-Living",
                                        ".bookferry-longer-name"};
    if (geteuid() == 0) {
        const std::string theirs = target / ".bookferry-Nobody";
        MakeFolders(theirs);
        ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
        staying.push_back(".bookferry-Nobody");
    }

    const ToolRun run = device.Run({"-getfile", "-iosfile", kOldPdf, "-pcfile", target / "Book.pdf"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    staying.push_back("Book.pdf");
    std::sort(staying.begin(), staying.end());
    EXPECT_EQ(FolderNames(target.path()), staying);
    EXPECT_EQ(ReadFileBytes(living + "/book.zip"), "being written");
    EXPECT_EQ(ReadFileBytes(outside / "keep.txt"), "outside");
    close(lock);
}

// A book whose final move fails leaves nothing of its copy behind, and says so.
TEST(StoppedRuns, ADownloadThatCannotTakeItsNameLeavesNothing)
{
    DeviceFixture device;
    PutOldBooks(device);
    TempFolder target;
    for (const std::string& book : {kOldPdf, kOldEpub}) {
        SCOPED_TRACE(book);
        // A folder that holds something stands where the book would go: neither replaced nor joined,
        // and the book is not even copied.
        const std::string name = "Book" + book.substr(book.rfind('.'));
        MakeFolders(target / name);
        WriteFileBytes(target / (name + "/inside.txt"), "kept");

        const ToolRun run = device.Run({"-getfile", "-iosfile", book, "-pcfile", target / name});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("[ERROR] Failed to download '" + book + "' file: '" + (target / name) +
                                  "' exists already."),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(ReadFileBytes(target / (name + "/inside.txt")), "kept");
    }
    EXPECT_EQ(FolderNames(target.path()), (std::vector<std::string>{"Book.epub", "Book.pdf"}));
}

}  // namespace
