/*
 * Runs the upload tool on EPUB archives with awkward entries or contents and checks what is left
 * on the device, in the work folder and in the temp folder. A test writes its archive into the
 * work folder of a fresh DeviceFixture, runs the tool with -putfile, and then compares folder
 * listings or tree snapshots. The first archive must be accepted with its entries kept inside the
 * book's folder; the others must give an [ERROR] line and add no book.
 */
#include <gtest/gtest.h>

#include <string>

#include "tool_run.h"
#include "zip_archives.h"

namespace {

bool Holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The one book folder the upload made under /Books.
std::string BookFolder(const DeviceFixture& fixture)
{
    // A book folder's name has 21 characters: 16 and then ".epub". The length is tested first
    // because substr(16) throws on a name shorter than 16 characters; "Purchases", with 9, is
    // passed over.
    for (const std::string& name : FolderNames(fixture.devicePath("/Books")))
        if (name.size() == 21 && name.substr(16) == ".epub")
            return fixture.devicePath("/Books/" + name);
    return "";
}

// A link to a chapter of the book is uploaded as that chapter; the work copy goes either way.
TEST(HostileEpubUpload, StaysInsideItsBookFolderAndCopiesLinksAsTheirFiles)
{
    DeviceFixture fixture;
    const std::string epub = fixture.workDir() + "/hostile.epub";
    MakeZip(epub, {{ZipEntry::File, "mimetype", "application/epub+zip"},
                   {ZipEntry::File, "../../evil.txt", "x"},
                   {ZipEntry::File, "/evil2.txt", "y"},
                   {ZipEntry::File, "OEBPS/ch1.xhtml", "<ch1/>"},
                   {ZipEntry::Link, "same", "mimetype"},
                   {ZipEntry::Link, "OEBPS/ch2.xhtml", "ch1.xhtml"}});

    const ToolRun run = fixture.Run({"-putfile", "-pcfile", epub});

    EXPECT_FALSE(Holds(run.output, "[ERROR]")) << run.output;
    const std::string book = BookFolder(fixture);
    ASSERT_FALSE(book.empty()) << run.output;
    // Both escaping names land at the top of the book: "../../evil.txt" as evil.txt and
    // "/evil2.txt" as evil2.txt. The links hold their targets' bytes, ch2.xhtml being resolved
    // from within OEBPS.
    const std::map<std::string, std::string> expected = {
        {"OEBPS", "<folder>"}, {"OEBPS/ch1.xhtml", "<ch1/>"},        {"OEBPS/ch2.xhtml", "<ch1/>"},   {"evil.txt", "x"},
        {"evil2.txt", "y"},    {"mimetype", "application/epub+zip"}, {"same", "application/epub+zip"}};
    EXPECT_EQ(TreeSnapshot(book), expected);
    EXPECT_EQ(FolderNames(fixture.root()), std::vector<std::string>{"Books"});
    EXPECT_EQ(FolderNames(fixture.workDir()), std::vector<std::string>{"hostile.epub"});
    EXPECT_EQ(FolderNames(fixture.tempDir()), std::vector<std::string>{});
}

// 7-Zip unpacks an absolute link as one into the work folder, where it names nothing; a link to a
// folder may lead round in a loop. Either refuses the book: nothing is copied, nothing left behind.
TEST(HostileEpubUpload, ALinkThatNamesNoChapterRefusesTheBook)
{
    const struct {
        const char* what;
        ZipEntry link;
    } rows[] = {
        {"an absolute link", {ZipEntry::Link, "OEBPS/passwd.xhtml", "/etc/passwd"}},
        {"a link to nothing", {ZipEntry::Link, "OEBPS/ch2.xhtml", "missing.xhtml"}},
        {"a link to a folder of the book", {ZipEntry::Link, "toc", "OEBPS"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        DeviceFixture fixture;
        const std::string epub = fixture.workDir() + "/linked.epub";
        MakeZip(epub, {{ZipEntry::File, "mimetype", "application/epub+zip"},
                       {ZipEntry::File, "OEBPS/ch1.xhtml", "<ch1/>"},
                       row.link});
        // Taken before the run, since the device is not empty to begin with; comparing the whole
        // tree also catches a half-copied book.
        const auto deviceBefore = TreeSnapshot(fixture.root());

        const ToolRun run = fixture.Run({"-putfile", "-pcfile", epub});

        EXPECT_TRUE(Holds(run.output, "[ERROR] Failed to upload '" + epub + "' file.\n")) << run.output;
        EXPECT_EQ(TreeSnapshot(fixture.root()), deviceBefore);
        EXPECT_EQ(FolderNames(fixture.tempDir()), std::vector<std::string>{});
    }
}

TEST(HostileEpubUpload, AnArchiveThatCannotBeUnpackedAddsNothing)
{
    // The bytes are a std::string because the second row contains zeros, which would end a C
    // string. It is 4 + 18 = 22 bytes: the end record of a zip with no entries.
    const struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"not a zip", "plain text, no archive"},
        {"empty zip", std::string("PK\x05\x06", 4) + std::string(18, '\0')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        DeviceFixture fixture;
        const std::string epub = fixture.workDir() + "/bad.epub";
        WriteFileBytes(epub, row.bytes);

        const ToolRun run = fixture.Run({"-putfile", "-pcfile", epub});

        EXPECT_TRUE(Holds(run.output, "[ERROR]")) << run.output;
        // Purchases belongs to the fixture's device, so finding it alone means that no book folder
        // was made.
        EXPECT_EQ(FolderNames(fixture.devicePath("/Books")), std::vector<std::string>{"Purchases"});
        EXPECT_EQ(FolderNames(fixture.tempDir()), std::vector<std::string>{});
    }
}

}  // namespace
