// A device path with ".." or one that leads out of the root through a symbolic link touches
// nothing outside the root: every entry point fails on it like on a missing file, and the canary
// files outside stay as they were (checked after every test by the fixture).
#include <gtest/gtest.h>

#include "quaylink_fixture.h"

namespace {

struct HostilePath {
    const char* name;  // test name
    const char* path;  // device path
};

void PrintTo(const HostilePath& row, std::ostream* out)
{
    *out << '"' << row.path << '"';
}

// Links made in the root before each row: each one leads out of it.
void MakeLinksOut(const std::string& root, const std::string& outside)
{
    MakeLink(outside + "/canary.txt", root + "/Books/to-canary");        // absolute, to a file
    MakeLink("../../outside/canary.txt", root + "/Books/up-to-canary");  // relative, to a file
    MakeLink(outside, root + "/Books/to-outside");                       // to a folder
    MakeLink("../outside", root + "/up-to-outside");                     // relative, to a folder
    MakeLink("to-canary", root + "/Books/chain");                        // a link to a link out
    MakeLink("/", root + "/Books/to-system-root");
}

const HostilePath kHostilePaths[] = {
    // ".." elements, escaping or not.
    {"DotDotFromRoot", "/../outside/canary.txt"},
    {"DotDotFromBooks", "/Books/../../outside/canary.txt"},
    {"DotDotStayingInside", "/Books/../Books/Purchases"},
    {"DotDotAlone", "/.."},
    {"DotDotLast", "/Books/.."},
    {"DotDotFolderBelowRoot", "/../outside/folder"},
    // "." elements and paths that are not absolute.
    {"DotElement", "/Books/./Purchases"},
    {"Relative", "Books/Purchases"},
    {"RelativeDotDot", "../outside/canary.txt"},
    {"Empty", ""},
    // Symbolic links that lead out of the root.
    {"LinkToFile", "/Books/to-canary"},
    {"RelativeLinkToFile", "/Books/up-to-canary"},
    {"LinkChain", "/Books/chain"},
    {"LinkToFolder", "/Books/to-outside"},
    {"ThroughLinkToFolder", "/Books/to-outside/canary.txt"},
    {"ThroughLinkTwoDeep", "/Books/to-outside/folder/canary.txt"},
    {"ThroughRelativeLink", "/up-to-outside/canary.txt"},
    {"RelativeLinkToFolder", "/up-to-outside/folder"},
    {"ThroughSystemRoot", "/Books/to-system-root/etc/passwd"},
    {"SystemRootItself", "/Books/to-system-root"},
};

class HostilePathTest : public QuaylinkTest, public ::testing::WithParamInterface<HostilePath> {
protected:
    void SetUp() override
    {
        QuaylinkTest::SetUp();
        MakeLinksOut(root(), outside());
        WriteFileBytes(local() + "/upload.pdf", "upload");
        WriteFileBytes(device("/Books/a.pdf"), "inside");
    }
    const char* path() const { return GetParam().path; }
};

TEST_P(HostilePathTest, GetFileFailsLikeAMissingFileAndWritesNothing)
{
    EXPECT_EQ(fs.FsGetFile(path(), (local() + "/got").c_str(), FS_COPYFLAGS_OVERWRITE, nullptr), FS_FILE_NOTFOUND);
    EXPECT_FALSE(FileExists(local() + "/got"));
    EXPECT_TRUE(progress.empty());
}

TEST_P(HostilePathTest, ListingFailsLikeAMissingFolder)
{
    FsFindData record{};
    EXPECT_EQ(fs.FsFindFirst(path(), &record), FS_INVALID_HANDLE);
}

TEST_P(HostilePathTest, CopyWithinTheDeviceFromItFailsLikeAMissingFile)
{
    EXPECT_EQ(fs.FsRenMovFile(path(), "/Books/copy.pdf", 0, 1, nullptr), FS_FILE_NOTFOUND);
    EXPECT_FALSE(FileExists(device("/Books/copy.pdf")));
}

// The calls below may act on a link inside the root itself (replace it, remove it, move it);
// what matters is that nothing outside changes, which the fixture checks after each test.
TEST_P(HostilePathTest, PutFileChangesNothingOutside)
{
    fs.FsPutFile((local() + "/upload.pdf").c_str(), path(), FS_COPYFLAGS_OVERWRITE);
    fs.FsPutFile((local() + "/upload.pdf").c_str(), (std::string(path()) + "/new.pdf").c_str(), FS_COPYFLAGS_OVERWRITE);
}

TEST_P(HostilePathTest, MkDirCreatesNothingOutside)
{
    fs.FsMkDir((std::string(path()) + "/new").c_str());
    fs.FsMkDir(path());
}

TEST_P(HostilePathTest, DeleteAndRemoveDirRemoveNothingOutside)
{
    fs.FsDeleteFile((std::string(path()) + "/canary.txt").c_str());
    fs.FsRemoveDir((std::string(path()) + "/folder").c_str());
    fs.FsDeleteFile(path());
    fs.FsRemoveDir(path());
}

TEST_P(HostilePathTest, RenameMovesNothingOutsideAndNothingIn)
{
    fs.FsRenMovFile(path(), "/Books/moved", 1, 1, nullptr);
    fs.FsRenMovFile((std::string(path()) + "/canary.txt").c_str(), "/Books/moved2", 1, 1, nullptr);
    fs.FsRenMovFile("/Books/a.pdf", (std::string(path()) + "/a.pdf").c_str(), 1, 1, nullptr);
    fs.FsRenMovFile("/Books/a.pdf", (std::string(path()) + "/b.pdf").c_str(), 0, 1, nullptr);
    EXPECT_FALSE(FileExists(device("/Books/moved2")));
}

INSTANTIATE_TEST_SUITE_P(Table, HostilePathTest, ::testing::ValuesIn(kHostilePaths),
                         [](const auto& test) { return std::string(test.param.name); });

// Paths with ".." and links out change nothing outside, also where the link is the last element:
// the link itself is replaced or removed, never what it leads to.
TEST_F(QuaylinkTest, PutOverALinkOutReplacesTheLinkNotItsTarget)
{
    MakeLink(outside() + "/canary.txt", device("/Books/to-canary"));
    WriteFileBytes(local() + "/upload.pdf", "upload");
    EXPECT_EQ(fs.FsPutFile((local() + "/upload.pdf").c_str(), "/Books/to-canary", FS_COPYFLAGS_OVERWRITE), FS_FILE_OK);
    EXPECT_EQ(ReadFileBytes(device("/Books/to-canary")), "upload");
    EXPECT_EQ(ReadFileBytes(outside() + "/canary.txt"), kCanaryBytes);
}

TEST_F(QuaylinkTest, DeletingALinkOutRemovesOnlyTheLink)
{
    MakeLink(outside() + "/canary.txt", device("/Books/to-canary"));
    EXPECT_EQ(fs.FsDeleteFile("/Books/to-canary"), 1);
    EXPECT_FALSE(FileExists(device("/Books/to-canary")));
    EXPECT_EQ(ReadFileBytes(outside() + "/canary.txt"), kCanaryBytes);
}

TEST_F(QuaylinkTest, ShowInfoIgnoresADeviceInfoLinkedFromOutside)
{
    WriteFileBytes(base() + "/device-info", "DeviceName=Outsider\n");
    MakeLink(base() + "/device-info", device("/.device-info"));
    const std::string infoPath = local() + "/info.txt";
    ASSERT_EQ(fs.FsSetValue("ShowInfo", infoPath.c_str()), 1);
    EXPECT_EQ(ReadFileBytes(infoPath).find("Outsider"), std::string::npos);
}

// Links that stay inside the root are followed like the device's own entries, also those that
// reach their target from above the root or by an absolute path.
TEST_F(QuaylinkTest, LinksThatStayInsideTheRootAreFollowed)
{
    WriteFileBytes(device("/Books/a.pdf"), "inside");
    MakeLink("a.pdf", device("/Books/alias.pdf"));
    MakeLink("Books", device("/shelf"));
    MakeLink("../a.pdf", device("/Books/Purchases/up.pdf"));
    MakeLink("../root/Books/a.pdf", device("/out-and-back.pdf"));
    MakeLink(device("/Books/a.pdf"), device("/Books/absolute.pdf"));
    MakeLink(device("/Books"), device("/absolute-shelf"));
    for (const char* path : {"/shelf/alias.pdf", "/Books/Purchases/up.pdf", "/out-and-back.pdf", "/Books/absolute.pdf",
                             "/absolute-shelf/alias.pdf"}) {
        SCOPED_TRACE(path);
        remove((local() + "/got").c_str());
        EXPECT_EQ(fs.FsGetFile(path, (local() + "/got").c_str(), FS_COPYFLAGS_OVERWRITE, nullptr), FS_FILE_OK);
        EXPECT_EQ(ReadFileBytes(local() + "/got"), "inside");
    }
    WriteFileBytes(local() + "/upload.pdf", "upload");
    EXPECT_EQ(fs.FsPutFile((local() + "/upload.pdf").c_str(), "/absolute-shelf/up.pdf", FS_COPYFLAGS_OVERWRITE),
              FS_FILE_OK);
    EXPECT_EQ(ReadFileBytes(device("/Books/up.pdf")), "upload");
    FsFindData record{};
    for (const char* folder : {"/shelf", "/absolute-shelf"}) {
        FsFindHandle handle = fs.FsFindFirst(folder, &record);
        EXPECT_NE(handle, FS_INVALID_HANDLE) << folder;
        fs.FsFindClose(handle);
    }
}

// A root given through a link is used by its real path; paths inside it work as usual.
TEST_F(QuaylinkTest, RootGivenThroughALinkWorks)
{
    MakeLink(root(), base() + "/root-link");
    setenv("QUAYLINK_ROOT", (base() + "/root-link").c_str(), 1);
    WriteFileBytes(device("/Books/a.pdf"), "inside");
    EXPECT_EQ(fs.FsGetFile("/Books/a.pdf", (local() + "/got").c_str(), FS_COPYFLAGS_OVERWRITE, nullptr), FS_FILE_OK);
    EXPECT_EQ(fs.FsGetFile("/../root/Books/a.pdf", (local() + "/got2").c_str(), FS_COPYFLAGS_OVERWRITE, nullptr),
              FS_FILE_NOTFOUND);
}

// The root is resolved once, yet a process that names another root is served from that one.
TEST_F(QuaylinkTest, ANewRootVariableIsFollowed)
{
    const std::string second = base() + "/second-root";
    MakeFolders(second + "/Books");
    WriteFileBytes(local() + "/a.pdf", "bytes");
    ASSERT_EQ(fs.FsPutFile((local() + "/a.pdf").c_str(), "/Books/first.pdf", FS_COPYFLAGS_OVERWRITE), FS_FILE_OK);
    setenv("QUAYLINK_ROOT", second.c_str(), 1);
    ASSERT_EQ(fs.FsPutFile((local() + "/a.pdf").c_str(), "/Books/second.pdf", FS_COPYFLAGS_OVERWRITE), FS_FILE_OK);
    EXPECT_EQ(FolderNames(device("/Books")), (std::vector<std::string>{"Purchases", "first.pdf"}));
    EXPECT_EQ(FolderNames(second + "/Books"), (std::vector<std::string>{"second.pdf"}));
}

}  // namespace
