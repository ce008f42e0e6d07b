#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "device_files.h"
#include "platform/program_dir.h"
#include "plugin/plugin_api.h"
#include "tool_run.h"

namespace {

// The plug-in stand-in bound as bookferry binds it, on a device root of each test's own.
class DeviceFolders : public testing::Test {
protected:
    static void SetUpTestSuite() { plugin = LoadPlugin((ProgramDir() + "quaylink.so").c_str()); }

    void SetUp() override
    {
        ASSERT_NE(plugin, nullptr);
        setenv("QUAYLINK_ROOT", device.path().c_str(), 1);
        ASSERT_EQ(gPlugin.FsInit(1, ProgressProc, LogProc, RequestProc), 0);
        MakeFolders(device / "Books");
    }

    void TearDown() override { unsetenv("QUAYLINK_ROOT"); }

    static void* plugin;
    TempFolder device;
    TempFolder local;
    TempFolder outside;
};

void* DeviceFolders::plugin = nullptr;

std::string CapturedOutput()
{
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST_F(DeviceFolders, PutIOSDirCopiesFilesAndFoldersButNoDotFoldersOrLinks)
{
    const std::string book = local / "book";
    MakeFolders(book + "/OEBPS/images");
    MakeFolders(book + "/.git");
    WriteFileBytes(book + "/mimetype", "application/epub+zip");
    WriteFileBytes(book + "/.dotfile", "kept");
    WriteFileBytes(book + "/OEBPS/images/cover.jpg", std::string(100000, 'j'));
    WriteFileBytes(book + "/.git/config", "skipped");
    WriteFileBytes(outside / "secret", "never on the device");
    ASSERT_EQ(symlink((outside / "secret").c_str(), (book + "/file-link").c_str()), 0);
    ASSERT_EQ(symlink(outside.path().c_str(), (book + "/OEBPS/folder-link").c_str()), 0);

    EXPECT_EQ(PutIOSDir(book, "/Books/A1.epub"), 1);

    const std::string copied = device / "Books/A1.epub";
    EXPECT_EQ(FolderNames(copied), (std::vector<std::string>{".dotfile", "OEBPS", "mimetype"}));
    EXPECT_EQ(FolderNames(copied + "/OEBPS"), std::vector<std::string>{"images"});
    EXPECT_EQ(ReadFileBytes(copied + "/OEBPS/images/cover.jpg"), std::string(100000, 'j'));
    EXPECT_EQ(ReadFileBytes(copied + "/mimetype"), "application/epub+zip");
}

// Each row spoils one part of the copy; the caller must learn that the book is not whole.
struct BrokenCopy {
    const char* what;
    const char* deviceFolder;
    void (*spoil)(const std::string& deviceRoot, const std::string& book);
};

const BrokenCopy brokenCopies[] = {
    {"a file lands on a folder", "/Books/A2.epub",
     [](const std::string& root, const std::string&) { MakeFolders(root + "/Books/A2.epub/mimetype/x"); }},
    {"a sub-folder lands on a file", "/Books/A2.epub",
     [](const std::string& root, const std::string&) {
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
        const std::string book = work / "book";
        MakeFolders(book + "/OEBPS");
        WriteFileBytes(book + "/mimetype", "application/epub+zip");
        WriteFileBytes(book + "/OEBPS/ch1.xhtml", "<html/>");
        broken.spoil(root.path(), book);

        EXPECT_EQ(PutIOSDir(book, broken.deviceFolder), 0);
        EXPECT_EQ(FolderNames(root.path()), std::vector<std::string>{"Books"});
    }
}

TEST_F(DeviceFolders, PutIOSDirGoesOnPastAFailedFile)
{
    const std::string book = local / "book";
    MakeFolders(book + "/OEBPS");
    WriteFileBytes(book + "/mimetype", "application/epub+zip");
    WriteFileBytes(book + "/OEBPS/ch1.xhtml", "<html/>");
    MakeFolders(device / "Books/A3.epub/mimetype/x");

    EXPECT_EQ(PutIOSDir(book, "/Books/A3.epub"), 0);
    EXPECT_EQ(ReadFileBytes(device / "Books/A3.epub/OEBPS/ch1.xhtml"), "<html/>");
}

TEST_F(DeviceFolders, LongPathsGoThereAndBack)
{
    const std::string longName(200, 'n');
    std::string relative = "book";
    for (int level = 0; level < 7; ++level)
        relative += "/" + longName + std::to_string(level);
    MakeFolders(local / relative);
    WriteFileBytes(local / (relative + "/page \xc3\xa9.xhtml"), "deep");

    ASSERT_EQ(PutIOSDir(local / "book", "/Books/A4.epub"), 1);
    const std::string deviceRelative = "Books/A4.epub" + relative.substr(4);
    EXPECT_EQ(ReadFileBytes(device / (deviceRelative + "/page \xc3\xa9.xhtml")), "deep");

    int count = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(GetIOSDir("/Books/A4.epub", local / "back", count), 1);
    CapturedOutput();
    EXPECT_EQ(count, 8);
    EXPECT_EQ(ReadFileBytes(local / ("back" + relative.substr(4) + "/page \xc3\xa9.xhtml")), "deep");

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
    EXPECT_EQ(count, 3);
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
    EXPECT_EQ(CapturedOutput(), "[0] RemoveIOSDir: '/Books/none.epub', return 0\n");
    EXPECT_EQ(count, 0);
}

TEST_F(DeviceFolders, GetIOSDirOfAMissingFolderMakesNothing)
{
    int count = 0;
    EXPECT_EQ(GetIOSDir("/Books/none.epub", local / "copy", count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(FileExists(local / "copy"));
}

}  // namespace
