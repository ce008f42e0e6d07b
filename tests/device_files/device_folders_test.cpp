/*
 * Runs whole-folder copies, removals and size counts between local folders and a device played by
 * the plug-in quaylink.so, on real temporary folders. The plug-in is loaded once; before each test
 * QUAYLINK_ROOT is pointed at a new folder, so the device path /Books/A1.epub is Books/A1.epub
 * below that folder. A test lays out one side with plain file helpers, calls the operation, then
 * checks its result and the files left behind, and in places the count and the printed lines.
 * Tests that loop over rows move QUAYLINK_ROOT to a new root for each row without another FsInit,
 * so they rely on the plug-in following the variable from call to call.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "device_files.h"
#include "device_size.h"
#include "platform/program_dir.h"
#include "plugin/plugin_api.h"
#include "tool_run.h"

namespace {

// The plug-in stand-in bound as bookferry binds it, on a device root of each test's own.
class DeviceFolders : public testing::Test {
protected:
    // Runs once for the whole suite, and the static pointer keeps the result for every test. The
    // plug-in has to lie in the program's own folder.
    static void SetUpTestSuite() { plugin = LoadPlugin((ProgramDir() + "quaylink.so").c_str()); }

    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is called
        // through gPlugin when loading failed.
        ASSERT_NE(plugin, nullptr);
        // The root is set before FsInit so that it is already in place when the plug-in starts.
        setenv("QUAYLINK_ROOT", device.path().c_str(), 1);
        ASSERT_EQ(gPlugin.FsInit(1, ProgressProc, LogProc, RequestProc), 0);
        MakeFolders(device / "Books");
    }

    // The environment outlives a test. Row tests leave the variable on a root that is already
    // gone, and this clears that as well.
    void TearDown() override { unsetenv("QUAYLINK_ROOT"); }

    static void* plugin;
    // GoogleTest makes a new fixture object for each test, so these folders start out empty each
    // time. The outside folder belongs to neither book nor device; tests use it to show that
    // nothing beyond the two is read or changed.
    TempFolder device;
    TempFolder local;
    TempFolder outside;
};

void* DeviceFolders::plugin = nullptr;

// An unpacked book of one chapter, at folder + "/book".
std::string WriteSmallBook(const std::string& folder)
{
    // One file sits at the top and one a level down, so a test can make the copy fail at either
    // depth. The broken-copy rows depend on exactly these names.
    const std::string book = folder + "/book";
    MakeFolders(book + "/OEBPS");
    WriteFileBytes(book + "/mimetype", "application/epub+zip");
    WriteFileBytes(book + "/OEBPS/ch1.xhtml", "<html/>");
    return book;
}

// Ends a capture begun with CaptureStdout(). GoogleTest allows one capture of stdout at a time, so
// each must be ended here before the next begins, even when the text is not wanted.
std::string CapturedOutput()
{
    // Text from printf may still be in the stdio buffer; it is pushed out before the capture is
    // read.
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// A link inside the book stands for the file it names; links in folders that are not copied are
// not looked at.
TEST_F(DeviceFolders, PutIOSDirCopiesFilesFoldersAndLinksToFilesButNoDotFolders)
{
    const std::string book = local / "book";
    MakeFolders(book + "/OEBPS/images");
    // The leading dot matters for folders only: .git is left out with all it holds, while .dotfile
    // is copied.
    MakeFolders(book + "/.git");
    WriteFileBytes(book + "/mimetype", "application/epub+zip");
    WriteFileBytes(book + "/.dotfile", "kept");
    WriteFileBytes(book + "/OEBPS/ch1.xhtml", "<ch1/>");
    WriteFileBytes(book + "/OEBPS/images/cover.jpg", std::string(100000, 'j'));
    WriteFileBytes(book + "/.git/config", "skipped");
    // A relative target counts from the link's own folder, so this one names OEBPS/ch1.xhtml. The
    // next link has an absolute target; both must arrive as plain files with the target's bytes.
    ASSERT_EQ(symlink("ch1.xhtml", (book + "/OEBPS/ch2.xhtml").c_str()), 0);
    ASSERT_EQ(symlink((book + "/OEBPS/images/cover.jpg").c_str(), (book + "/cover.jpg").c_str()), 0);
    // In a folder that is copied, a link like this would have the whole book refused, as the next
    // test shows.
    ASSERT_EQ(symlink(outside.path().c_str(), (book + "/.git/folder-link").c_str()), 0);

    EXPECT_EQ(PutIOSDir(book, "/Books/A1.epub"), 1);

    // The snapshot maps each relative path to its contents, with "<folder>" for a folder. The
    // whole map is compared, so a stray .git entry would fail the test just as a missing file
    // would.
    const std::map<std::string, std::string> expected = {{".dotfile", "kept"},
                                                         {"OEBPS", "<folder>"},
                                                         {"OEBPS/ch1.xhtml", "<ch1/>"},
                                                         {"OEBPS/ch2.xhtml", "<ch1/>"},
                                                         {"OEBPS/images", "<folder>"},
                                                         {"OEBPS/images/cover.jpg", std::string(100000, 'j')},
                                                         {"cover.jpg", std::string(100000, 'j')},
                                                         {"mimetype", "application/epub+zip"}};
    EXPECT_EQ(TreeSnapshot(device / "Books/A1.epub"), expected);
}

// Each row puts one link into the book that names no file inside it: the book is refused before
// anything reaches the device.
TEST_F(DeviceFolders, PutIOSDirRefusesALinkThatNamesNoFileInTheBook)
{
    WriteFileBytes(outside / "secret", "never on the device");
    const auto outsideBefore = TreeSnapshot(outside.path());
    // Each target is resolved from the folder its link lies in. The climbing row goes up more
    // levels than there are, which stops at the file system's root, and then comes down the
    // absolute path of the outside file.
    const struct {
        const char* what;
        std::string target;
        const char* link;
    } rows[] = {
        {"a file outside", outside / "secret", "OEBPS/secret.xhtml"},
        {"a file outside, climbing", "../../../../../../../../../../../../../.." + outside / "secret",
         "OEBPS/up.xhtml"},
        {"a folder outside", outside.path(), "outside"},
        {"a folder inside", "OEBPS", "toc"},
        {"the book's own folder", ".", "OEBPS/loop"},
        {"nothing", "missing.xhtml", "OEBPS/dangling.xhtml"},
        {"itself", "self", "self"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // New folders for each row, so that nothing left by one row can decide the result of the
        // next.
        TempFolder root;
        TempFolder work;
        setenv("QUAYLINK_ROOT", root.path().c_str(), 1);
        MakeFolders(root / "Books");
        const std::string book = WriteSmallBook(work.path());
        ASSERT_EQ(symlink(row.target.c_str(), (book + "/" + row.link).c_str()), 0);

        EXPECT_EQ(PutIOSDir(book, "/Books/A6.epub"), 0);
        // Not even an empty A6.epub may appear, so the links have to be examined before the book's
        // folder is made on the device.
        EXPECT_EQ(FolderNames(root / "Books"), std::vector<std::string>{});
    }
    EXPECT_EQ(TreeSnapshot(outside.path()), outsideBefore);
}

// Each row spoils one part of the copy; the caller must learn that the book is not whole.
struct BrokenCopy {
    const char* what;
    const char* deviceFolder;
    // Called once the small book is written and before the copy starts, so it can spoil either
    // side. The rows use lambdas without captures because only those convert to a plain function
    // pointer.
    void (*spoil)(const std::string& deviceRoot, const std::string& book);
};

// Making mimetype/x creates a folder named mimetype just where the file of that name should land;
// x keeps it from being empty, so a plain rmdir could not clear it away. The climbing row needs no
// spoiling, as its path does the harm: from Books one ".." reaches the device root and the second
// leaves it.
const BrokenCopy brokenCopies[] = {
    {"a file lands on a folder", "/Books/A2.epub",
     [](const std::string& root, const std::string&) { MakeFolders(root + "/Books/A2.epub/mimetype/x"); }},
    {"a sub-folder lands on a file", "/Books/A2.epub",
     [](const std::string& root, const std::string&) {
         // The book's folder must exist before a file can be put in it under the name of the
         // sub-folder OEBPS.
         MakeFolders(root + "/Books/A2.epub");
         WriteFileBytes(root + "/Books/A2.epub/OEBPS", "a file");
     }},
    {"a file deep down lands on a folder", "/Books/A2.epub",
     [](const std::string& root, const std::string&) { MakeFolders(root + "/Books/A2.epub/OEBPS/ch1.xhtml/x"); }},
    {"the book folder's parent is a file", "/Books/book.pdf/A2.epub",
     [](const std::string& root, const std::string&) { WriteFileBytes(root + "/Books/book.pdf", "%PDF"); }},
    {"the book folder climbs out of the device", "/Books/../../A2.epub", [](const std::string&, const std::string&) {}},
    {"the local folder is gone", "/Books/A2.epub",
     [](const std::string&, const std::string& book) { std::filesystem::remove_all(book); }},
};

TEST_F(DeviceFolders, PutIOSDirReportsAnyCopyThatFailed)
{
    for (const BrokenCopy& broken : brokenCopies) {
        SCOPED_TRACE(broken.what);
        TempFolder root;
        TempFolder work;
        setenv("QUAYLINK_ROOT", root.path().c_str(), 1);
        MakeFolders(root / "Books");
        const std::string book = WriteSmallBook(work.path());
        broken.spoil(root.path(), book);

        EXPECT_EQ(PutIOSDir(book, broken.deviceFolder), 0);
        // Listing the root catches a copy that ended up beside Books. If the climbing path were
        // cut off at the root instead of refused, an A2.epub would show up here.
        EXPECT_EQ(FolderNames(root.path()), std::vector<std::string>{"Books"});
    }
}

TEST_F(DeviceFolders, PutIOSDirGoesOnPastAFailedFile)
{
    const std::string book = WriteSmallBook(local.path());
    // The folder blocks mimetype only. The chapter must still arrive although the result is 0, so
    // a failure is remembered without ending the walk.
    MakeFolders(device / "Books/A3.epub/mimetype/x");

    EXPECT_EQ(PutIOSDir(book, "/Books/A3.epub"), 0);
    EXPECT_EQ(ReadFileBytes(device / "Books/A3.epub/OEBPS/ch1.xhtml"), "<html/>");
}

TEST_F(DeviceFolders, LongPathsGoThereAndBack)
{
    // With its digit each folder name has 201 characters, below the usual limit of 255 for one
    // name. Seven levels with their slashes add 7 × 202 = 1414 characters, so a short fixed path
    // buffer anywhere along the way would cut the path.
    const std::string longName(200, 'n');
    std::string relative = "book";
    for (int level = 0; level < 7; ++level)
        relative += "/" + longName + std::to_string(level);
    MakeFolders(local / relative);
    WriteFileBytes(local / (relative + "/page \xc3\xa9.xhtml"), "deep");

    ASSERT_EQ(PutIOSDir(local / "book", "/Books/A4.epub"), 1);
    // substr(4) drops the leading "book" and keeps the rest from its slash on, since the book's
    // folder has another name on the device.
    const std::string deviceRelative = "Books/A4.epub" + relative.substr(4);
    EXPECT_EQ(ReadFileBytes(device / (deviceRelative + "/page \xc3\xa9.xhtml")), "deep");

    int count = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(GetIOSDir("/Books/A4.epub", local / "back", count), 1);
    CapturedOutput();
    // Seven nested folders and one file make eight; the book's top folder is not counted.
    EXPECT_EQ(count, 8);
    EXPECT_EQ(ReadFileBytes(local / ("back" + relative.substr(4) + "/page \xc3\xa9.xhtml")), "deep");

    // Set back to zero so that the eight expected below cannot be left over from the copy.
    count = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(RemoveIOSDir("/Books/A4.epub", count), 1);
    CapturedOutput();
    EXPECT_EQ(count, 8);
    EXPECT_EQ(FolderNames(device / "Books"), std::vector<std::string>{});
}

TEST_F(DeviceFolders, RemoveIOSDirRemovesTheDeepestFirst)
{
    MakeFolders(device / "Books/A5.epub/OEBPS/images");
    WriteFileBytes(device / "Books/A5.epub/OEBPS/images/cover.jpg", "jpg");

    int count = 0;
    testing::internal::CaptureStdout();
    const int result = RemoveIOSDir("/Books/A5.epub", count);
    const std::string output = CapturedOutput();

    EXPECT_EQ(result, 1);
    // Four lines are printed but the count is 3, because the top folder is removed without being
    // counted.
    EXPECT_EQ(count, 3);
    // A folder can be removed only when it is empty, so the file goes first and its parents follow
    // from the inside out. The number in brackets is a running index from 0.
    EXPECT_EQ(output, "[0] RemoveIOSFile: '/Books/A5.epub/OEBPS/images/cover.jpg', return 1\n"
                      "[1] RemoveIOSDir: '/Books/A5.epub/OEBPS/images', return 1\n"
                      "[2] RemoveIOSDir: '/Books/A5.epub/OEBPS', return 1\n"
                      "[3] RemoveIOSDir: '/Books/A5.epub', return 1\n");
    EXPECT_EQ(FolderNames(device / "Books"), std::vector<std::string>{});
}

TEST_F(DeviceFolders, RemoveIOSDirOfAMissingFolderFails)
{
    int count = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(RemoveIOSDir("/Books/none.epub", count), 0);
    // A missing folder still gets its one line, with return 0, and adds nothing to the count.
    EXPECT_EQ(CapturedOutput(), "[0] RemoveIOSDir: '/Books/none.epub', return 0\n");
    EXPECT_EQ(count, 0);
}

TEST_F(DeviceFolders, GetIOSDirOfAMissingFolderMakesNothing)
{
    int count = 0;
    EXPECT_EQ(GetIOSDir("/Books/none.epub", local / "copy", count), 0);
    EXPECT_EQ(count, 0);
    // A failed copy must not leave an empty local folder that looks like a book.
    EXPECT_FALSE(FileExists(local / "copy"));
}

// A book folder on the device holding links of every kind, and another book beside it.
void MakeBookWithLinks(const TempFolder& device, const TempFolder& outside)
{
    MakeFolders(device / "Books/L.epub/OEBPS");
    MakeFolders(device / "Books/Other.epub");
    WriteFileBytes(device / "Books/L.epub/mimetype", std::string(20, 'm'));
    WriteFileBytes(device / "Books/L.epub/OEBPS/ch1.xhtml", std::string(280, 'c'));
    WriteFileBytes(device / "Books/Other.epub/keep.xhtml", "another book");
    WriteFileBytes(outside / "keep.txt", "outside");
    // The link up leads to Books, which holds this very book, and loop leads to the book itself,
    // so a walk that followed either would come round to where it began. The others name a file, a
    // neighbouring book, a folder off the device and nothing at all.
    for (const auto& [target, link] : std::vector<std::pair<std::string, std::string>>{{"../..", "OEBPS/up"},
                                                                                       {".", "loop"},
                                                                                       {"mimetype", "alias"},
                                                                                       {"../Other.epub", "other"},
                                                                                       {outside.path(), "out"},
                                                                                       {"missing", "dangling"}}) {
        // An ASSERT in a helper would only return from the helper; an exception ends the test that
        // called it.
        if (symlink(target.c_str(), (device / ("Books/L.epub/" + link)).c_str()) != 0)
            throw std::runtime_error("cannot make a link");
    }
}

// A copy passes over links, a size leaves them out, a removal takes each as a link.
TEST_F(DeviceFolders, WalksNeverGoThroughALinkOnTheDevice)
{
    MakeBookWithLinks(device, outside);
    const auto outsideBefore = TreeSnapshot(outside.path());

    int count = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(GetIOSDir("/Books/L.epub", local / "copy", count), 1);
    CapturedOutput();
    // OEBPS, ch1.xhtml and mimetype; the six links are not counted.
    EXPECT_EQ(count, 3);
    const std::map<std::string, std::string> copied = {{"OEBPS", "<folder>"},
                                                       {"OEBPS/ch1.xhtml", std::string(280, 'c')},
                                                       {"mimetype", std::string(20, 'm')}};
    EXPECT_EQ(TreeSnapshot(local / "copy"), copied);

    // 20 bytes of mimetype and 280 of ch1.xhtml. Following alias would count mimetype a second
    // time and give 320.
    EXPECT_EQ(GetIOSDirSize("/Books/L.epub"), 300u);

    count = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(RemoveIOSDir("/Books/L.epub", count), 1);
    const std::string output = CapturedOutput();
    // Six links, two files and the folder OEBPS; the top folder is again left out of the count.
    EXPECT_EQ(count, 9);
    // The link is removed by the call for files although it names a folder. The search starts at
    // the bracket to leave the line's number open, as that depends on the order in which entries
    // are listed.
    EXPECT_NE(output.find("] RemoveIOSFile: '/Books/L.epub/OEBPS/up', return 1\n"), std::string::npos) << output;
    EXPECT_EQ(FolderNames(device / "Books"), std::vector<std::string>{"Other.epub"});
    EXPECT_EQ(ReadFileBytes(device / "Books/Other.epub/keep.xhtml"), "another book");
    EXPECT_EQ(TreeSnapshot(outside.path()), outsideBefore);
}

TEST_F(DeviceFolders, RemoveIOSDirTakesAFolderThatIsALinkAsALink)
{
    MakeFolders(device / "Books/Other.epub");
    WriteFileBytes(device / "Books/Other.epub/keep.xhtml", "another book");
    ASSERT_EQ(symlink("Other.epub", (device / "Books/Alias.epub").c_str()), 0);

    int count = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(RemoveIOSDir("/Books/Alias.epub", count), 1);
    // A single line, and one for a file, shows that the folder behind the link was never entered.
    // Walking through it would have deleted the other book's keep.xhtml.
    EXPECT_EQ(CapturedOutput(), "[0] RemoveIOSFile: '/Books/Alias.epub', return 1\n");
    EXPECT_EQ(FolderNames(device / "Books"), std::vector<std::string>{"Other.epub"});
    EXPECT_EQ(ReadFileBytes(device / "Books/Other.epub/keep.xhtml"), "another book");
}

// A file the device cannot read makes the copy fail; the files beside it are still copied.
TEST_F(DeviceFolders, GetIOSDirReportsAFileThatCannotBeCopied)
{
    MakeFolders(device / "Books/R.epub/OEBPS");
    WriteFileBytes(device / "Books/R.epub/mimetype", "application/epub+zip");
    WriteFileBytes(device / "Books/R.epub/OEBPS/a.xhtml", "a");
    WriteFileBytes(device / "Books/R.epub/OEBPS/b.xhtml", "b");
    WriteFileBytes(device / ".read-errors", "/Books/R.epub/OEBPS/a.xhtml\n");

    int count = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(GetIOSDir("/Books/R.epub", local / "copy", count), 0);
    const std::string output = CapturedOutput();
    // The 3 is the result for the single file, and GetIOSDir turns it into its own 0. The line is
    // searched for within the output because its place among the others is not fixed.
    EXPECT_NE(
        output.find("GetIOSFile: '/Books/R.epub/OEBPS/a.xhtml'=>'" + local / "copy/OEBPS/a.xhtml" + "', return 3\n"),
        std::string::npos)
        << output;
    // mimetype, OEBPS and both chapters: the file that failed is counted too, so the count alone
    // does not tell whether the copy is whole.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(ReadFileBytes(local / "copy/OEBPS/b.xhtml"), "b");
}

}  // namespace
