// Links inside book folders on the device: every walk passes them as links, so one operation on one
// book never reaches another book, the catalogues or anything outside the device.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "book_device.h"

namespace fs = std::filesystem;

namespace {

const std::string kChapter(1572864 - 20, 'c');  // with the 20-byte mimetype: 1.50 MB

void MakeLinkAt(const std::string& target, const std::string& link)
{
    if (symlink(target.c_str(), link.c_str()) != 0)
        throw std::runtime_error("cannot make the link " + link);
}

// A device full of books and catalogues, with one ePub whose folder holds links to the device
// root, round to itself, to a chapter, to another book, out of the device and to nothing.
class BookLinksTest : public testing::Test {
protected:
    void SetUp() override
    {
        MakeFolders(device.devicePath("/Books/LINK.epub/OEBPS"));
        WriteFileBytes(device.devicePath("/Books/LINK.epub/mimetype"), std::string(20, 'm'));
        WriteFileBytes(device.devicePath("/Books/LINK.epub/OEBPS/ch1.xhtml"), kChapter);
        MakeLinkAt("../..", device.devicePath("/Books/LINK.epub/OEBPS/up"));
        MakeLinkAt(".", device.devicePath("/Books/LINK.epub/loop"));
        MakeLinkAt("mimetype", device.devicePath("/Books/LINK.epub/alias"));
        MakeLinkAt("../KEEP.epub", device.devicePath("/Books/LINK.epub/other"));
        MakeLinkAt(outside.path(), device.devicePath("/Books/LINK.epub/out"));
        MakeLinkAt("missing", device.devicePath("/Books/LINK.epub/dangling"));
        MakeFolders(device.devicePath("/Books/KEEP.epub"));
        WriteFileBytes(device.devicePath("/Books/KEEP.epub/mimetype"), "application/epub+zip");
        WriteFileBytes(device.devicePath("/Books/KEEP.pdf"), "%PDF keep");
        WriteFileBytes(device.devicePath("/Books/Purchases/BUY1.pdf"), "%PDF bought");
        SaveDeviceCatalog(device, "/Books/Books.plist",
                          CatalogOf({BookEntryOf("Linked", "LINK.epub", "LINK"), BookEntryOf("Kept", "KEEP.epub", "KE"),
                                     BookEntryOf("Kept too", "KEEP.pdf", "KP")}));
        SaveDeviceCatalog(device, "/Books/Purchases/Purchases.plist",
                          CatalogOf({BookEntryOf("Bought", "BUY1.pdf", "BUY1")}));
        WriteFileBytes(outside / "keep.txt", "outside");
    }

    DeviceFixture device;
    TempFolder outside;
};

// Everything of a snapshot but what lies under one folder, the catalogue and its backups.
std::map<std::string, std::string> Without(std::map<std::string, std::string> tree, const std::string& folder)
{
    for (auto it = tree.begin(); it != tree.end();) {
        const std::string name = fs::path(it->first).filename().string();
        const bool gone = it->first == folder || it->first.rfind(folder + "/", 0) == 0 ||
                          it->first == "Books/Books.plist" || name.rfind("Backup-", 0) == 0;
        it = gone ? tree.erase(it) : std::next(it);
    }
    return tree;
}

// The "Path" of every entry of /Books/Books.plist, in order.
std::vector<std::string> CataloguePaths(const DeviceFixture& device)
{
    const PlistDict catalog = LoadDeviceCatalog(device, "/Books/Books.plist");
    std::vector<std::string> paths;
    for (const PlistValue& entry : CatalogBooks(catalog))
        paths.push_back(TextOf(entry, "Path"));
    return paths;
}

TEST_F(BookLinksTest, DeletingTheBookRemovesItsLinksAndNothingElse)
{
    const auto before = TreeSnapshot(device.root());
    const auto outsideBefore = TreeSnapshot(outside.path());

    const ToolRun run = device.Run({"-delfile", "-iosfile", "/Books/LINK.epub"});

    EXPECT_TRUE(HasLine(run.output, "Delete IOS File: '/Books/LINK.epub', return 1, deleted 9 files.")) << run.output;
    EXPECT_NE(run.output.find("] RemoveIOSFile: '/Books/.bookferry-partial/LINK.epub/OEBPS/up', return 1\n"),
              std::string::npos)
        << run.output;
    const auto after = TreeSnapshot(device.root());
    EXPECT_EQ(after.count("Books/LINK.epub"), 0u);
    EXPECT_EQ(Without(after, "Books/LINK.epub"), Without(before, "Books/LINK.epub"));
    EXPECT_EQ(CataloguePaths(device), (std::vector<std::string>{"KEEP.epub", "KEEP.pdf"}));
    EXPECT_EQ(TreeSnapshot(outside.path()), outsideBefore);
}

// A book that is itself a link goes as a link, with its entry; the book it names stays.
TEST_F(BookLinksTest, DeletingABookThatIsALinkKeepsTheBookItNames)
{
    MakeLinkAt("KEEP.epub", device.devicePath("/Books/ALIAS.epub"));
    SaveDeviceCatalog(device, "/Books/Books.plist",
                      CatalogOf({BookEntryOf("Alias", "ALIAS.epub", "AL"), BookEntryOf("Kept", "KEEP.epub", "KE")}));
    const auto before = TreeSnapshot(device.root());

    const ToolRun run = device.Run({"-delfile", "-iosfile", "/Books/ALIAS.epub"});

    EXPECT_TRUE(HasLine(run.output, "[0] RemoveIOSFile: '/Books/.bookferry-partial/ALIAS.epub', return 1"))
        << run.output;
    EXPECT_TRUE(HasLine(run.output, "Delete IOS File: '/Books/ALIAS.epub', return 1, deleted 0 files.")) << run.output;
    EXPECT_EQ(Without(TreeSnapshot(device.root()), "Books/ALIAS.epub"), Without(before, "Books/ALIAS.epub"));
    EXPECT_FALSE(FileExists(device.devicePath("/Books/ALIAS.epub")));
    EXPECT_EQ(CataloguePaths(device), std::vector<std::string>{"KEEP.epub"});
}

// The size of a book, and of the book folder, counts each file once and no link; a book that is
// itself a link has no size of its own.
TEST_F(BookLinksTest, SizesCountNoLink)
{
    MakeLinkAt("LINK.epub", device.devicePath("/Books/ALIAS.epub"));
    SaveDeviceCatalog(
        device, "/Books/Books.plist",
        CatalogOf({BookEntryOf("Linked", "LINK.epub", "LINK"), BookEntryOf("Alias", "ALIAS.epub", "AL")}));
    const ToolRun list = device.Run({"-list", "-listepubsize"});
    std::vector<BookLine> lines = ParseBookLines(list.output);
    std::sort(lines.begin(), lines.end());
    const std::vector<BookLine> expected = {{"AL", "0", "/Books/ALIAS.epub", "Alias"},
                                            {"BUY1", "11", "/Books/Purchases/BUY1.pdf", "Bought"},
                                            {"LINK", "1,572,864", "/Books/LINK.epub", "Linked"}};
    EXPECT_EQ(lines, expected) << list.output;
    fs::remove(device.devicePath("/Books/ALIAS.epub"));

    fs::remove_all(device.devicePath("/Books/KEEP.epub"));
    fs::remove(device.devicePath("/Books/KEEP.pdf"));
    fs::remove(device.devicePath("/Books/Books.plist"));
    fs::remove(device.devicePath("/Books/Purchases/BUY1.pdf"));
    fs::remove(device.devicePath("/Books/Purchases/Purchases.plist"));
    const ToolRun size = device.Run({"-showbooksize"});
    EXPECT_TRUE(HasLine(size.output, "BookFolderSize=1.50MB")) << size.output;
}

}  // namespace

namespace {

// A sub-folder of the book swapped for a link to another book's while -getfile walks the book:
// the walk fails and says so, rather than packing the other book's chapters.
TEST(BookLinkSwap, FolderSwappedForALinkDuringADownloadFailsIt)
{
    DeviceFixture device;
    TempFolder local;
    for (const std::string book : {"/Books/AAAA.epub", "/Books/BBBB.epub"}) {
        MakeFolders(device.devicePath(book + "/X"));
        MakeFolders(device.devicePath(book + "/Y"));
        WriteFileBytes(device.devicePath(book + "/mimetype"), "application/epub+zip");
        WriteFileBytes(device.devicePath(book + "/X/a.xhtml"), book);
        WriteFileBytes(device.devicePath(book + "/Y/b.xhtml"), book);
    }
    // Each copied block waits, so that the folders can be swapped while the first file is copied.
    RunningProgram run = StartProgram(
        BookferryPath(), {"-debug", "-getfile", "-iosfile", "/Books/AAAA.epub", "-pcfile", local / "AAAA.epub"},
        {{"QUAYLINK_ROOT", device.root()}, {"TMPDIR", device.tempDir()}, {"QUAYLINK_DELAY_MS", "300"}});
    std::string line;
    bool copying = false;
    while (!copying && ReadLine(run, line, 20000))
        copying = line.rfind("ProgressProc: [1] [0] ", 0) == 0;
    ASSERT_TRUE(copying) << "last line: " << line;
    // The walk has entered at most the folder of the file it copies; the other one it lists later.
    for (const std::string folder : {"X", "Y"}) {
        if (line.find("/AAAA.epub/" + folder + "/") != std::string::npos)
            continue;
        const std::string path = device.devicePath("/Books/AAAA.epub/" + folder);
        ASSERT_EQ(rename(path.c_str(), (path + ".moved").c_str()), 0);
        MakeLinkAt("../BBBB.epub/" + folder, path);
    }
    std::string output;
    while (ReadLine(run, line, 20000))
        output += line + "\n";

    EXPECT_EQ(WaitProgram(run), 1) << output;
    EXPECT_TRUE(HasLine(output, "[ERROR] Failed to download '/Books/AAAA.epub' file.")) << output;
    EXPECT_FALSE(FileExists(local / "AAAA.epub"));
    EXPECT_EQ(output.find("/BBBB.epub"), std::string::npos) << output;
}

}  // namespace
