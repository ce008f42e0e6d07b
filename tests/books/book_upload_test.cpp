/*
 * Uploads local books to a temporary device and checks the console output, the files in /Books and
 * the catalogue entries that result. LocalBook writes the local file and hands back its path for
 * the command line; afterwards the folder is compared as a whole, so a leftover or an unexpected
 * backup makes the test fail. The cases cover a first PDF, several PDFs on one day, an ePub that
 * is unpacked into a folder, titles under different locales and files of other kinds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/any.hpp>
#include <cstdint>
#include <ctime>

#include "book_device.h"

namespace {

// The entire output of a successful PDF upload, so comparing with it also rules out warnings. A
// refused upload prints it too, ahead of its error.
const char kStatusLine[] = "[OK] iOS Status: IPOD_ERR_OK\n";

// The names of a device folder, sorted as FolderNames gives them.
std::vector<std::string> Names(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

class BookUploadTest : public testing::Test {
protected:
    // The file goes into the test's own local folder, apart from the device, and the returned path
    // is ready to pass to -pcfile.
    std::string LocalBook(const std::string& name, const std::string& bytes) const
    {
        WriteFileBytes(local / name, bytes);
        return local / name;
    }

    DeviceFixture device;
    TempFolder local;
};

TEST_F(BookUploadTest, FirstPdfKeepsItsNameAndExtensionAndMakesNoBackup)
{
    const ToolRun run = device.Run({"-putfile", "-pcfile", LocalBook("My Book.PDF", "%PDF-1.4 my book")});
    EXPECT_EQ(run.output, kStatusLine);

    const std::vector<std::string> books = NewBookNames(device, "/Books");
    // The name on the device is not known in advance, so it is taken from the folder; this check
    // makes sure there is one to take.
    ASSERT_EQ(books.size(), 1u);
    const std::string& bookFile = books[0];
    // The name is a 16-character identifier followed by the extension, whose capitals are kept as
    // in the local file.
    EXPECT_EQ(bookFile.substr(16), ".PDF");
    EXPECT_EQ(ReadFileBytes(device.devicePath("/Books/" + bookFile)), "%PDF-1.4 my book");
    // Comparing the full folder shows that no backup was made: before this upload there was no
    // catalogue to copy.
    EXPECT_EQ(FolderNames(device.devicePath("/Books")), Names({bookFile, "Books.plist", "Purchases"}));

    const PlistDict catalog = LoadDeviceCatalog(device, "/Books/Books.plist");
    ASSERT_EQ(CatalogBooks(catalog).size(), 1u);
    // Casting to a reference avoids a copy and throws if the entry is not a dictionary.
    const PlistDict& entry = boost::any_cast<const PlistDict&>(CatalogBooks(catalog)[0]);
    // Five keys, all checked below, so an extra one would be noticed.
    EXPECT_EQ(entry.size(), 5u);
    EXPECT_EQ(TextOf(entry, "Name"), "My Book");
    EXPECT_EQ(TextOf(entry, "Path"), bookFile);
    EXPECT_EQ(TextOf(entry, "Persistent ID"), bookFile.substr(0, 16));
    // The cast needs the exact stored type; a plain int in the entry would throw instead of
    // comparing equal to 0.
    EXPECT_EQ(boost::any_cast<int64_t>(entry.at("PlaylistID")), 0);
    EXPECT_FALSE(boost::any_cast<bool>(entry.at("isSample")));
}

TEST_F(BookUploadTest, UploadsOnOneDayLeaveOneBackupOfTheCatalogueBeforeTheLast)
{
    // Taken before the first upload, so that together with the time after the last one it brackets
    // the whole run.
    const std::time_t start = std::time(nullptr);
    for (const char* name : {"one.pdf", "two.pdf"})
        ASSERT_EQ(device.Run({"-putfile", "-pcfile", LocalBook(name, name)}).output, kStatusLine);
    // The catalogue with two books. The one backup left at the end must equal this, which means
    // that the third upload replaced any earlier backup of the day.
    const std::string beforeThird = ReadFileBytes(device.devicePath("/Books/Books.plist"));
    ASSERT_EQ(device.Run({"-putfile", "-pcfile", LocalBook("three.pdf", "three")}).output, kStatusLine);
    const std::string backup = BackupNameAt("Books.plist", start);
    // Backup names change with the day. If start and end give different names, the uploads may
    // have left two backups, and the checks below would not hold.
    if (BackupNameAt("Books.plist", std::time(nullptr)) != backup)
        GTEST_SKIP() << "the uploads ran across midnight, so not on one day";

    std::vector<std::string> expected = NewBookNames(device, "/Books");
    ASSERT_EQ(expected.size(), 3u);
    expected.insert(expected.end(), {"Books.plist", backup, "Purchases"});
    EXPECT_EQ(FolderNames(device.devicePath("/Books")), Names(expected));
    EXPECT_EQ(ReadFileBytes(device.devicePath("/Books/" + backup)), beforeThird);
    EXPECT_EQ(CatalogBooks(LoadDeviceCatalog(device, "/Books/Books.plist")).size(), 3u);
}

TEST_F(BookUploadTest, EpubBecomesAFolderWithAnEntryAndNoBackup)
{
    const std::map<std::string, std::string> files = {{"mimetype", "application/epub+zip"},
                                                      {"META-INF/container.xml", "<container/>"},
                                                      {"OEBPS/chapter 1.xhtml", "<html>sea</html>"}};
    MakeEpub(local / "Sea Tales.epub", files);
    // A catalogue already exists here, so the missing backup further down is not simply due to
    // there being nothing to copy. The old entry needs no file, as only the entry is checked.
    SaveDeviceCatalog(device, "/Books/Books.plist", CatalogOf({BookEntryOf("Old", "OLD0000000000000.pdf", "OLD")}));

    const ToolRun run = device.Run({"-putfile", "-pcfile", local / "Sea Tales.epub"});
    EXPECT_EQ(run.output.find("[ERROR]"), std::string::npos) << run.output;
    EXPECT_EQ(run.exitCode, 0);
    // The work folder and its sub-folders went: nothing may say that a removal failed.
    EXPECT_EQ(run.output.find("failed"), std::string::npos) << run.output;
    // The removal of the unpacked sub-folder must be reported, which shows that it took place and
    // not merely that no failure was printed.
    EXPECT_NE(run.output.find("/OEBPS' successful.\n"), std::string::npos) << run.output;

    const std::vector<std::string> books = NewBookNames(device, "/Books");
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(books[0].substr(16), ".epub");
    // The book must be stored as separate files with its folders, not as the archive, and with
    // nothing added.
    EXPECT_EQ(TreeSnapshot(device.devicePath("/Books/" + books[0])),
              (std::map<std::string, std::string>{{"META-INF", "<folder>"},
                                                  {"META-INF/container.xml", "<container/>"},
                                                  {"OEBPS", "<folder>"},
                                                  {"OEBPS/chapter 1.xhtml", "<html>sea</html>"},
                                                  {"mimetype", "application/epub+zip"}}));
    EXPECT_EQ(FolderNames(device.devicePath("/Books")), Names({books[0], "Books.plist", "Purchases"}));

    const PlistArray entries = CatalogBooks(LoadDeviceCatalog(device, "/Books/Books.plist"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(TextOf(entries[0], "Name"), "Old");
    // The new entry comes after the old one, which keeps its place.
    EXPECT_EQ(TextOf(entries[1], "Name"), "Sea Tales");
    EXPECT_EQ(TextOf(entries[1], "Path"), books[0]);
    EXPECT_EQ(TextOf(entries[1], "Persistent ID"), books[0].substr(0, 16));
}

// Started by a service or with env -i, the run sees plain ASCII; names are UTF-8 all the same.
TEST_F(BookUploadTest, TitleKeepsItsLettersWhateverTheLocale)
{
    // These three variables can each decide the character set, so all of them are blanked. LC_ALL
    // outranks the other two, which is why the remaining rows set it alone.
    const std::map<std::string, std::string> noLocale = {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", ""}};
    const std::pair<const char*, std::map<std::string, std::string>> locales[] = {
        {"no locale at all", noLocale},
        {"C", {{"LC_ALL", "C"}}},
        {"POSIX", {{"LC_ALL", "POSIX"}}},
        {"C.UTF-8", {{"LC_ALL", "C.UTF-8"}}},
    };
    const std::string title = "Caf\xc3\xa9 \xe4\xb8\xad";
    for (const auto& [behaviour, environment] : locales) {
        SCOPED_TRACE(behaviour);
        // A new device for each locale keeps the count at one entry and stops one row's upload
        // from reaching the next.
        DeviceFixture fresh;
        const ToolRun run = fresh.Run({"-putfile", "-pcfile", LocalBook(title + ".pdf", "%PDF")}, environment);
        ASSERT_EQ(run.output, kStatusLine);
        const PlistArray entries = CatalogBooks(LoadDeviceCatalog(fresh, "/Books/Books.plist"));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(TextOf(entries[0], "Name"), title);
    }
}

TEST_F(BookUploadTest, OtherExtensionsAreRefused)
{
    // One name has a wrong extension and the other has none.
    for (const char* name : {"notes.txt", "notes"}) {
        SCOPED_TRACE(name);
        const std::string book = LocalBook(name, "notes");
        const ToolRun run = device.Run({"-putfile", "-pcfile", book});
        // The message quotes the full local path. The status line still comes first.
        EXPECT_EQ(run.output, std::string(kStatusLine) + "[ERROR] Failed to upload '" + book +
                                  "' file: only PDF and ePub books can be copied.\n");
        EXPECT_EQ(run.exitCode, 1);
        // The refusal leaves no file and does not even create a catalogue.
        EXPECT_EQ(FolderNames(device.devicePath("/Books")), (std::vector<std::string>{"Purchases"}));
    }
}

}  // namespace
