// A PDF upload killed half-way leaves at worst a partial book that the device does not list, never
// an entry whose book is missing, and no lock that keeps the next run waiting; the next run
// removes the partial book.
#include <gtest/gtest.h>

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
