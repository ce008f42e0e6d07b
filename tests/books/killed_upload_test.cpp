// A PDF upload killed half-way leaves at worst a partial book that the device does not list, never
// an entry whose book is missing, and no lock that keeps the next run waiting, whoever runs it;
// the next run sets the partial book right.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include "book_device.h"
#include "child_process.h"

namespace {

TEST(KilledUpload, LeavesNoEntryWithoutItsBook)
{
    DeviceFixture device;
    TempFolder local;
    const std::string book = local / "new.pdf";
    WriteFileBytes(book, "%PDF new");
    WriteFileBytes(device.devicePath("/Books/00000000000000AA.pdf"), "old");
    SaveDeviceCatalog(device, "/Books/Books.plist", CatalogOf({BookEntryOf("Old", "00000000000000AA.pdf", "AA")}));
    const std::string catalogue = ReadFileBytes(device.devicePath("/Books/Books.plist"));

    // Each copied block waits, so that the run can be killed while its book is being copied.
    RunningProgram run =
        StartProgram(BookferryPath(), {"-debug", "-putfile", "-pcfile", book},
                     {{"QUAYLINK_ROOT", device.root()}, {"TMPDIR", device.tempDir()}, {"QUAYLINK_DELAY_MS", "500"}});
    std::string line;
    bool bookCopyStarted = false;
    while (!bookCopyStarted && ReadLine(run, line, 20000))
        bookCopyStarted = line.rfind("ProgressProc: [1] [0] ", 0) == 0 && line.find(book) != std::string::npos;
    ASSERT_TRUE(bookCopyStarted) << "last line: " << line;
    ASSERT_TRUE(KillProgram(run));

    EXPECT_EQ(ReadFileBytes(device.devicePath("/Books/Books.plist")), catalogue);
    EXPECT_EQ(NewBookNames(device, "/Books"), std::vector<std::string>{"00000000000000AA.pdf"});

    const ToolRun again = device.Run({"-putfile", "-pcfile", book});
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(CatalogBooks(LoadDeviceCatalog(device, "/Books/Books.plist")).size(), 2u);
    EXPECT_EQ(NewBookNames(device, "/Books").size(), 2u);
    EXPECT_EQ(PartialBookNames(device, "/Books"), std::vector<std::string>{});
}

}  // namespace

struct KilledRootRun {
    const char* behaviour;
    const char* book;  // the local file root's run uploads
    const char* killAt;
    bool catalogued;  // its entry went up before it was killed
};

// A run of root, killed half-way, leaves its partial book in folders it made; the next run of any
// user who may write the device sets that right, and none of their runs fails for it meanwhile.
TEST(KilledUpload, ARootRunKilledHalfWayLocksNoOtherUserOut)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can run bookferry as another user";
    const KilledRootRun cases[] = {
        {"while the PDF was copied", "root.pdf", "FsPutFile /Books/.bookferry-partial/*", false},
        {"before the catalogued PDF took its name", "root.pdf", "FsRenMovFile /Books/.bookferry-partial/*", true},
        {"before the catalogued ePub took its name", "root.epub", "FsRenMovFile /Books/.bookferry-partial/*", true},
    };
    for (const KilledRootRun& row : cases) {
        SCOPED_TRACE(row.behaviour);
        DeviceFixture device;
        const std::string serial = UniqueSerial("killed-root");
        GiveSerialNumber(device, serial);
        TempFolder local;
        WriteFileBytes(local / "root.pdf", "%PDF root");
        MakeEpub(local / "root.epub", {{"mimetype", "application/epub+zip"}, {"OEBPS/a.xhtml", "a"}});
        WriteFileBytes(local / "theirs.pdf", "%PDF theirs");
        WriteFileBytes(device.devicePath("/Books/OLD.pdf"), "%PDF old");
        SaveDeviceCatalog(device, "/Books/Books.plist", CatalogOf({BookEntryOf("Old", "OLD.pdf", "OLD")}));
        const std::string why = OpenToUnprivilegedRuns(device, local.path(), local / "theirs.pdf");
        if (!why.empty())
            GTEST_SKIP() << why;

        // The usual umask of a root session: what root's run makes, others may not write.
        WriteFileBytes(device.root() + "/.kill-at", std::string(row.killAt) + "\n");
        const mode_t umaskBefore = umask(022);
        const ToolRun killed = device.Run({"-putfile", "-pcfile", local / row.book});
        umask(umaskBefore);
        EXPECT_EQ(killed.exitCode, -1000) << "the run was not killed:\n" << killed.output;
        std::remove((device.root() + "/.kill-at").c_str());

        const std::map<std::string, std::string> environment = {{"QUAYLINK_ROOT", device.root()},
                                                                {"TMPDIR", device.tempDir()}};
        const ToolRun list = RunProgramUnprivileged(BookferryPath(), {"-list"}, environment, device.workDir());
        std::multiset<std::string> listed;
        for (const BookLine& line : ParseBookLines(list.output))
            listed.insert(line.name);
        const std::multiset<std::string> kept =
            row.catalogued ? std::multiset<std::string>{"Old", "root"} : std::multiset<std::string>{"Old"};
        EXPECT_EQ(listed, kept) << list.output;
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"-putfile", "-pcfile", local / "theirs.pdf"},
              std::vector<std::string>{"-delfile", "-iosfile", "/Books/OLD.pdf"}}) {
            const ToolRun run = RunProgramUnprivileged(BookferryPath(), arguments, environment, device.workDir());
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_EQ(run.output.find("[ERROR]"), std::string::npos) << run.output;
        }
        const std::multiset<std::string> left =
            row.catalogued ? std::multiset<std::string>{"root", "theirs"} : std::multiset<std::string>{"theirs"};
        EXPECT_EQ(CataloguedTitles(device), left);
        // Root's, left by its killed run: no other user may remove it.
        unlink(DeviceLockPath(serial).c_str());
    }
}
