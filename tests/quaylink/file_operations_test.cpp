// FsMkDir, FsDeleteFile, FsRemoveDir and FsRenMovFile (move) within the root, and the entry points
// the callers bind but never call: FsGetDefRootName, FsSetDefaultParams, FsExecuteFile.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>

#include "child_process.h"
#include "quaylink_fixture.h"

namespace {

// Drives the calls that change the device through fs and checks both the returned code and what is
// then on disk, where device() gives the disk path of a device path. The tests count on the tree
// that the fixture's SetUp makes, with an empty /Books/Purchases in it. The later tests write
// control files into the root, such as /.delete-fails or /.kill-at, which make the plug-in refuse
// a call or end the process for chosen paths.
TEST_F(QuaylinkTest, MkDirMakesAFolder)
{
    EXPECT_EQ(fs.FsMkDir("/Books/book.epub"), 1);
    EXPECT_EQ(FolderNames(device("/Books/book.epub")), std::vector<std::string>{});
    EXPECT_EQ(fs.FsMkDir("/Books/book.epub"), 1) << "an existing folder counts as made";
}

// As on a device, which knows no users: whoever may write a folder may write the folders made in
// it, whatever the umask of the program that made them.
TEST_F(QuaylinkTest, MkDirGivesTheFolderThePermissionsOfItsParent)
{
    const mode_t kModes[] = {0777, 01777, 0775, 0755};
    // Under umask 077 a plain mkdir asking for 0777 gives 0700, so none of the modes above can
    // come out right unless the plug-in sets the mode regardless of the umask.
    const mode_t umaskBefore = umask(077);
    for (const mode_t mode : kModes) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        EXPECT_EQ(chmod(device("/Books").c_str(), mode), 0);
        // to_string writes the mode in decimal, so 0777 makes /Books/made511 and 01777 makes
        // /Books/made1023: a new folder for each round.
        const std::string made = "/Books/made" + std::to_string(mode);
        EXPECT_EQ(fs.FsMkDir(made.c_str()), 1);
        struct stat status = {};
        EXPECT_EQ(stat(device(made).c_str(), &status), 0);
        // The mask drops the file type bits but keeps the sticky bit, which 01777 is there to
        // test.
        EXPECT_EQ(status.st_mode & 07777, mode);
    }
    // The umask belongs to the whole process and must be put back for later tests. The loop uses
    // EXPECT because a failed ASSERT would return before this line.
    umask(umaskBefore);
}

TEST_F(QuaylinkTest, MkDirFailsWhereNoFolderCanBeMade)
{
    WriteFileBytes(device("/Books/a.pdf"), "1");
    EXPECT_EQ(fs.FsMkDir("/Books/a.pdf"), 0) << "a file is there";
    EXPECT_EQ(fs.FsMkDir("/Books/missing/book.epub"), 0) << "no parent folder";
    EXPECT_EQ(fs.FsMkDir("/"), 0);
    EXPECT_EQ(fs.FsMkDir(""), 0);
    EXPECT_EQ(fs.FsMkDir(nullptr), 0);
}

TEST_F(QuaylinkTest, DeleteFileRemovesFilesOnly)
{
    WriteFileBytes(device("/Books/a.pdf"), "1");
    EXPECT_EQ(fs.FsDeleteFile("/Books/a.pdf"), 1);
    EXPECT_FALSE(FileExists(device("/Books/a.pdf")));
    EXPECT_EQ(fs.FsDeleteFile("/Books/a.pdf"), 0) << "already gone";
    EXPECT_EQ(fs.FsDeleteFile("/Books/Purchases"), 0) << "a folder";
    EXPECT_TRUE(FileExists(device("/Books/Purchases")));
    EXPECT_EQ(fs.FsDeleteFile("/"), 0);
}

TEST_F(QuaylinkTest, RemoveDirRemovesEmptyFoldersOnly)
{
    // /Books is not empty even without this file, since it holds Purchases; the file is there for
    // the second call, as something that is not a folder.
    WriteFileBytes(device("/Books/a.pdf"), "1");
    EXPECT_EQ(fs.FsRemoveDir("/Books"), 0) << "not empty";
    EXPECT_EQ(fs.FsRemoveDir("/Books/a.pdf"), 0) << "a file";
    EXPECT_TRUE(FileExists(device("/Books/a.pdf")));
    EXPECT_EQ(fs.FsRemoveDir("/Books/Purchases"), 1);
    EXPECT_FALSE(FileExists(device("/Books/Purchases")));
    EXPECT_EQ(fs.FsRemoveDir("/"), 0);
}

TEST_F(QuaylinkTest, RemoveDirDoesNotFollowALinkToAFolder)
{
    // The link target is relative to /Books, so the link leads to the empty Purchases, which
    // FsRemoveDir would remove if it were named directly. The refusal is therefore due to the
    // link.
    MakeLink("Purchases", device("/Books/bought"));
    EXPECT_EQ(fs.FsRemoveDir("/Books/bought"), 0);
    EXPECT_TRUE(FileExists(device("/Books/Purchases")));
}

TEST_F(QuaylinkTest, MoveRenamesWithinTheRoot)
{
    WriteFileBytes(device("/Books/a.pdf"), "a");
    EXPECT_EQ(fs.FsRenMovFile("/Books/a.pdf", "/Books/Purchases/b.pdf", 1, 0, nullptr), FS_FILE_OK);
    EXPECT_FALSE(FileExists(device("/Books/a.pdf")));
    EXPECT_EQ(ReadFileBytes(device("/Books/Purchases/b.pdf")), "a");
    // A folder moves in one call with its contents: b.pdf, moved into Purchases above, is then
    // found under /Bought.
    EXPECT_EQ(fs.FsRenMovFile("/Books/Purchases", "/Bought", 1, 0, nullptr), FS_FILE_OK);
    EXPECT_EQ(ReadFileBytes(device("/Bought/b.pdf")), "a");
}

TEST_F(QuaylinkTest, MoveHonoursTheOverwriteFlag)
{
    WriteFileBytes(device("/Books/a.pdf"), "a");
    WriteFileBytes(device("/Books/b.pdf"), "b");
    EXPECT_EQ(fs.FsRenMovFile("/Books/a.pdf", "/Books/b.pdf", 1, 0, nullptr), FS_FILE_EXISTS);
    EXPECT_EQ(ReadFileBytes(device("/Books/b.pdf")), "b");
    EXPECT_EQ(fs.FsRenMovFile("/Books/a.pdf", "/Books/b.pdf", 1, 1, nullptr), FS_FILE_OK);
    EXPECT_EQ(ReadFileBytes(device("/Books/b.pdf")), "a");
    // The move before this one took a.pdf away, so the source is missing, and the overwrite flag
    // does not hide that.
    EXPECT_EQ(fs.FsRenMovFile("/Books/a.pdf", "/Books/c.pdf", 1, 1, nullptr), FS_FILE_NOTFOUND);
}

TEST_F(QuaylinkTest, DefaultRootNameFitsTheBuffer)
{
    char name[32];
    fs.FsGetDefRootName(name, sizeof name);
    EXPECT_STREQ(name, "iOS Device");
    // Filled without a terminator, so the comparison holds only if the plug-in cuts the name to
    // three characters and writes the terminator itself.
    char shortName[4] = {'x', 'x', 'x', 'x'};
    fs.FsGetDefRootName(shortName, sizeof shortName);
    EXPECT_STREQ(shortName, "iOS");
    char untouched = 'x';
    // With a length of 0 not even a terminator may be written.
    fs.FsGetDefRootName(&untouched, 0);
    EXPECT_EQ(untouched, 'x');
}

TEST_F(QuaylinkTest, ExecuteFileRefuses)
{
    WriteFileBytes(device("/Books/a.pdf"), "1");
    char name[] = "/Books/a.pdf";
    EXPECT_EQ(fs.FsExecuteFile(nullptr, name, "open"), FS_EXEC_ERROR);
}

TEST_F(QuaylinkTest, SetDefaultParamsIsAccepted)
{
    FsDefaultParams params{sizeof(FsDefaultParams), 0, 2, "quaylink.ini"};
    // There is no result to compare: the test passes when both calls return, the one with a null
    // pointer included.
    fs.FsSetDefaultParams(&params);
    fs.FsSetDefaultParams(nullptr);
}

// FsInit and the debug switch.
TEST_F(QuaylinkTest, InitFailsWhenTheRootAsksForIt)
{
    // SetUp has already called FsInit with success, so this also shows that the control file is
    // looked for at each FsInit.
    WriteFileBytes(device("/.init-fails"), "");
    EXPECT_NE(fs.FsInit(1, nullptr, nullptr, nullptr), 0);
}

TEST_F(QuaylinkTest, InitSucceedsWithoutADevice)
{
    unsetenv("QUAYLINK_ROOT");
    // A missing root is no failure of FsInit; callers learn of it from the status.
    EXPECT_EQ(fs.FsInit(1, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(fs.FsGetValue("getstatus"), 2);
}

TEST_F(QuaylinkTest, DebugReportsThroughLogProc)
{
    fs.FsMkDir("/Books/quiet");
    EXPECT_TRUE(logLines.empty()) << "nothing is reported without debug";
    EXPECT_EQ(fs.FsSetValue("debug", "1"), 1);
    fs.FsMkDir("/Books/loud");
    // ASSERT, because the next line reads logLines[0], which does not exist in an empty vector.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("/Books/loud"), std::string::npos) << logLines[0];
    fs.FsSetValue("debug", "0");
    fs.FsMkDir("/Books/quiet-again");
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(QuaylinkTest, OtherSetValueKeysDoNothing)
{
    EXPECT_EQ(fs.FsSetValue("showinfo", (local() + "/info.txt").c_str()), 0);
    EXPECT_EQ(fs.FsSetValue(nullptr, "1"), 0);
    EXPECT_FALSE(FileExists(local() + "/info.txt"));
}

TEST_F(QuaylinkTest, PathsListedInDeleteFailsStay)
{
    WriteFileBytes(device("/Books/a.pdf"), "1");
    WriteFileBytes(device("/Books/b.pdf"), "2");
    MakeFolders(device("/Books/book.epub"));
    // One device path to a line. The listed folder is empty, so only this list can make
    // FsRemoveDir refuse it.
    WriteFileBytes(device("/.delete-fails"), "/Books/a.pdf\n/Books/book.epub\n");
    EXPECT_EQ(fs.FsDeleteFile("/Books/a.pdf"), 0);
    EXPECT_EQ(fs.FsRemoveDir("/Books/book.epub"), 0);
    EXPECT_TRUE(FileExists(device("/Books/a.pdf")));
    EXPECT_TRUE(FileExists(device("/Books/book.epub")));
    EXPECT_EQ(fs.FsDeleteFile("/Books/b.pdf"), 1) << "a path not listed goes";
}

TEST_F(QuaylinkTest, PathsListedInRenameFailsStay)
{
    WriteFileBytes(device("/Books/a.pdf"), "1");
    WriteFileBytes(device("/Books/b.pdf"), "2");
    WriteFileBytes(device("/.rename-fails"), "/Books/a.pdf\n");
    EXPECT_EQ(fs.FsRenMovFile("/Books/a.pdf", "/Books/c.pdf", 1, 0, nullptr), FS_FILE_WRITEERROR);
    // The list applies whichever value the third argument has.
    EXPECT_EQ(fs.FsRenMovFile("/Books/a.pdf", "/Books/c.pdf", 0, 0, nullptr), FS_FILE_WRITEERROR);
    // The whole folder is compared, so neither c.pdf nor a leftover temporary file may appear
    // after the two failures.
    EXPECT_EQ(FolderNames(device("/Books")), (std::vector<std::string>{"Purchases", "a.pdf", "b.pdf"}));
    EXPECT_EQ(fs.FsRenMovFile("/Books/b.pdf", "/Books/c.pdf", 1, 0, nullptr), FS_FILE_OK) << "a path not listed moves";
}

// A book copied under a name its caller chose at random can be named in a pattern.
TEST_F(QuaylinkTest, PatternsInRenameFailsMatchWholePaths)
{
    MakeFolders(device("/Books/.part"));
    WriteFileBytes(device("/Books/.part/0A1B.pdf"), "1");
    WriteFileBytes(device("/Books/.part/0A1B.epub"), "2");
    // The two files differ only in their extension, so the pattern must stop the .pdf and let the
    // .epub move.
    WriteFileBytes(device("/.rename-fails"), "/Books/.part/*.pdf\n");
    EXPECT_EQ(fs.FsRenMovFile("/Books/.part/0A1B.pdf", "/Books/0A1B.pdf", 1, 0, nullptr), FS_FILE_WRITEERROR);
    EXPECT_EQ(fs.FsRenMovFile("/Books/.part/0A1B.epub", "/Books/0A1B.epub", 1, 0, nullptr), FS_FILE_OK);
    EXPECT_EQ(FolderNames(device("/Books/.part")), std::vector<std::string>{"0A1B.pdf"});
}

// The call named with its path ends the process before it does anything; any other goes on.
TEST_F(QuaylinkTest, CallListedInKillAtEndsTheProcess)
{
    WriteFileBytes(local() + "/new.pdf", "new");
    WriteFileBytes(device("/Books/a.pdf"), "old");
    // Each line holds the name of a call, a space and a path or pattern. FsPutFile is matched by
    // its target on the device, FsRenMovFile by its source.
    WriteFileBytes(device("/.kill-at"),
                   "FsGetFile /Books/a.pdf\nFsPutFile /Books/a.pdf\nFsDeleteFile /Books/a.pdf\n"
                   "FsMkDir /Books/ne*\nFsRemoveDir /Books/Purchases\nFsRenMovFile /Books/a.pdf\n");
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"FsGetFile", [&] { fs.FsGetFile("/Books/a.pdf", (local() + "/got.pdf").c_str(), 1, nullptr); }},
        {"FsPutFile", [&] { fs.FsPutFile((local() + "/new.pdf").c_str(), "/Books/a.pdf", 1); }},
        {"FsDeleteFile", [&] { fs.FsDeleteFile("/Books/a.pdf"); }},
        {"FsMkDir", [&] { fs.FsMkDir("/Books/new"); }},
        {"FsRemoveDir", [&] { fs.FsRemoveDir("/Books/Purchases"); }},
        {"FsRenMovFile", [&] { fs.FsRenMovFile("/Books/a.pdf", "/Books/moved.pdf", 1, 0, nullptr); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        // Each call runs in a child of its own, so that its end does not take the test program
        // with it. Had the call returned, the child would print a line and exit normally, and both
        // checks below would fail.
        const ChildResult killed = RunInChild(
            [&] {
                call();
                std::printf("went on\n");
                return 0;
            },
            false);
        EXPECT_FALSE(killed.ran);
        EXPECT_EQ(killed.output, "");
    }
    // The children worked on the same disk as this process, so any change made before they ended
    // would show here.
    EXPECT_EQ(ReadFileBytes(device("/Books/a.pdf")), "old");
    EXPECT_FALSE(FileExists(local() + "/got.pdf"));
    EXPECT_FALSE(FileExists(device("/Books/new")));
    EXPECT_TRUE(FileExists(device("/Books/Purchases")));
    EXPECT_FALSE(FileExists(device("/Books/moved.pdf")));
    WriteFileBytes(device("/Books/b.pdf"), "b");
    EXPECT_EQ(fs.FsGetFile("/Books/b.pdf", (local() + "/b.pdf").c_str(), 1, nullptr), FS_FILE_OK)
        << "a call on a path not listed goes on";
    // The pattern /Books/ne* covers /Books/new but not the shorter /Books/n. This call runs in the
    // test program itself, which a wrong match would end.
    EXPECT_EQ(fs.FsMkDir("/Books/n"), 1) << "a line ending in * stands for the paths it begins, no others";
}

}  // namespace
