// A device path with ".." or one that leads out of the root through a symbolic link touches
// nothing outside the root: every entry point fails on it like on a missing file, and the canary
// files outside stay as they were (checked after every test by the fixture).
#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>

#include "child_process.h"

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

// Makes openat2 fail as on a kernel or in a sandbox without it (ENOSYS), for the rest of the
// process; false when the process may not filter its calls.
bool RefuseOpenat2()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        return false;
    errno = 0;
    return syscall(SYS_openat2, AT_FDCWD, ".", nullptr, 0) == -1 && errno == ENOSYS;
}

// No symbolic link is followed, not even one that stays inside the root: a path through a link,
// or one that reads or lists a link, fails like a missing one, whether the kernel resolves it in
// one call or the plug-in walks it element by element. A link itself can still be removed.
TEST_F(QuaylinkTest, LinksAreNeverFollowed)
{
    WriteFileBytes(device("/Books/a.pdf"), "inside");
    WriteFileBytes(local() + "/upload.pdf", "upload");
    MakeLink("a.pdf", device("/Books/alias.pdf"));
    MakeLink("Books", device("/shelf"));
    MakeLink("../a.pdf", device("/Books/Purchases/up.pdf"));
    MakeLink(device("/Books"), device("/absolute-shelf"));
    const auto checks = [&]() -> std::string {
        std::string wrong;
        const auto expect = [&wrong](bool right, const std::string& what) {
            if (!right)
                wrong += what + "\n";
        };
        for (const char* path : {"/shelf/a.pdf", "/Books/alias.pdf", "/Books/Purchases/up.pdf", "/absolute-shelf/a.pdf"})
            expect(fs.FsGetFile(path, (local() + "/got").c_str(), FS_COPYFLAGS_OVERWRITE, nullptr) == FS_FILE_NOTFOUND,
                   std::string("FsGetFile ") + path);
        FsFindData record{};
        for (const char* folder : {"/shelf", "/absolute-shelf", "/shelf/Purchases"})
            expect(fs.FsFindFirst(folder, &record) == FS_INVALID_HANDLE, std::string("FsFindFirst ") + folder);
        expect(fs.FsPutFile((local() + "/upload.pdf").c_str(), "/shelf/up.pdf", FS_COPYFLAGS_OVERWRITE) ==
                   FS_FILE_NOTFOUND,
               "FsPutFile /shelf/up.pdf");
        expect(fs.FsMkDir("/shelf/new") == 0, "FsMkDir /shelf/new");
        expect(fs.FsDeleteFile("/shelf/a.pdf") == 0, "FsDeleteFile /shelf/a.pdf");
        expect(fs.FsRemoveDir("/shelf/Purchases") == 0, "FsRemoveDir /shelf/Purchases");
        expect(fs.FsGetFile("/Books/a.pdf", (local() + "/got").c_str(), FS_COPYFLAGS_OVERWRITE, nullptr) == FS_FILE_OK,
               "FsGetFile /Books/a.pdf");
        return wrong;
    };

    EXPECT_EQ(checks(), "");
    const ChildResult walked = RunInChild(
        [&] {
            if (!RefuseOpenat2()) {
                std::printf("cannot filter openat2");
                return 2;
            }
            std::printf("%s", checks().c_str());
            return 0;
        },
        false);
    if (walked.exitCode == 2)
        GTEST_SKIP() << walked.output;
    EXPECT_TRUE(walked.ran);
    EXPECT_EQ(walked.output, "") << "with openat2 refused";

    EXPECT_EQ(FolderNames(device("/Books")), (std::vector<std::string>{"Purchases", "a.pdf", "alias.pdf"}));
    EXPECT_EQ(ReadFileBytes(device("/Books/a.pdf")), "inside");
    EXPECT_EQ(fs.FsDeleteFile("/Books/alias.pdf"), 1) << "the link itself goes";
    EXPECT_EQ(ReadFileBytes(device("/Books/a.pdf")), "inside");
}

// A book's sub-folder swapped for a link to another book's while a caller walks it: every later
// step through the old path fails, and nothing of the other book is read or removed.
TEST_F(QuaylinkTest, AFolderSwappedForALinkFailsTheWalk)
{
    for (const char* book : {"/Books/A.epub", "/Books/B.epub"}) {
        MakeFolders(device(std::string(book) + "/OEBPS"));
        WriteFileBytes(device(std::string(book) + "/OEBPS/ch1.xhtml"), book);
    }
    FsFindData record{};
    const FsFindHandle listing = fs.FsFindFirst("/Books/A.epub", &record);
    ASSERT_NE(listing, FS_INVALID_HANDLE);
    fs.FsFindClose(listing);
    ASSERT_EQ(rename(device("/Books/A.epub/OEBPS").c_str(), device("/Books/A.epub/moved").c_str()), 0);
    MakeLink("../B.epub/OEBPS", device("/Books/A.epub/OEBPS"));

    EXPECT_EQ(fs.FsFindFirst("/Books/A.epub/OEBPS", &record), FS_INVALID_HANDLE);
    EXPECT_EQ(fs.FsGetFile("/Books/A.epub/OEBPS/ch1.xhtml", (local() + "/got").c_str(), FS_COPYFLAGS_OVERWRITE,
                           nullptr),
              FS_FILE_NOTFOUND);
    EXPECT_EQ(fs.FsDeleteFile("/Books/A.epub/OEBPS/ch1.xhtml"), 0);
    EXPECT_EQ(fs.FsRemoveDir("/Books/A.epub/OEBPS"), 0);
    EXPECT_EQ(ReadFileBytes(device("/Books/B.epub/OEBPS/ch1.xhtml")), "/Books/B.epub");
    EXPECT_FALSE(FileExists(local() + "/got"));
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
