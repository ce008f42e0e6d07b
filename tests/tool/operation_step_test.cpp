// The operation step: every operation asked for, in the order list, upload, download, delete,
// inside one guarded block.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

const char* const oldBookId = "00000000000000AA";

std::string CatalogueWithOldBook()
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Books</key><array>"
                       "<dict><key>Name</key><string>Old Chart</string><key>Path</key><string>") +
           oldBookId + ".pdf</string><key>Persistent ID</key><string>" + oldBookId +
           "</string><key>PlaylistID</key><integer>0</integer><key>isSample</key><false/></dict>"
           "</array></dict></plist>";
}

// Device books other than the catalogue, its backups and the Purchases folder.
std::vector<std::string> DeviceBooks(const DeviceFixture& device)
{
    std::vector<std::string> books;
    for (const std::string& name : FolderNames(device.devicePath("/Books")))
        if (std::regex_match(name, std::regex("[0-9A-F]{16}\\.(pdf|epub)", std::regex::icase)))
            books.push_back(name);
    return books;
}

TEST(OperationStep, RunsEveryOperationInOrder)
{
    DeviceFixture device;
    const std::string oldBook = std::string("/Books/") + oldBookId + ".pdf";
    WriteFileBytes(device.devicePath(oldBook), "old chart");
    WriteFileBytes(device.devicePath("/Books/Books.plist"), CatalogueWithOldBook());
    const std::string local = device.workDir() + "/new.pdf";
    WriteFileBytes(local, "%PDF new book");

    const ToolRun run =
        device.Run({"-debug", "-delfile", "-getfile", "-putfile", "-list", "-iosfile", oldBook, "-pcfile", local});
    // The download's target is the upload's book, which a download never replaces.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ReadFileBytes(local), "%PDF new book");

    // The list ran first, showing only the old book; the upload's copy came next, then the
    // download, then the delete.
    const std::string listLine = std::string("[") + oldBookId + "]\t[9]\t[" + oldBook + "]\tOld Chart\n";
    const std::vector<size_t> steps = {
        run.output.find("[OK] iOS Status: IPOD_ERR_OK\n"),
        run.output.find(listLine),
        run.output.find("\" => \"" + local + "\"\n"),
        run.output.find("[ERROR] Failed to download '" + oldBook + "' file: '" + local + "' exists already.\n"),
        run.output.find("Delete IOS File: '" + oldBook + "'"),
    };
    EXPECT_TRUE(std::find(steps.begin(), steps.end(), std::string::npos) == steps.end()) << run.output;
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end())) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\t'), 3) << run.output;
    const std::vector<std::string> books = DeviceBooks(device);
    ASSERT_EQ(books.size(), 1u) << run.output;
    EXPECT_EQ(ReadFileBytes(device.devicePath("/Books/" + books[0])), "%PDF new book");
    EXPECT_FALSE(FileExists(device.devicePath(oldBook)));
}

TEST(OperationStep, ExceptionSkipsTheRestAndStillCleansUp)
{
    DeviceFixture device;
    const std::string oldBook = std::string("/Books/") + oldBookId + ".pdf";
    WriteFileBytes(device.devicePath(oldBook), "old chart");
    WriteFileBytes(device.devicePath("/Books/Books.plist"), "<html>not a catalogue</html>");
    WriteFileBytes(device.devicePath("/Books/Purchases/Purchases.plist"), CatalogueWithOldBook());

    const ToolRun run = device.Run({"-debug", "-list", "-delfile", "-iosfile", oldBook});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("\n[ERROR] Failed to load '/Books/Books.plist' file: Plist: XML unknown node type.\n"),
              std::string::npos)
        << run.output;
    // Neither the second catalogue nor the delete was touched.
    EXPECT_EQ(run.output.find("Purchases.plist"), std::string::npos) << run.output;
    EXPECT_TRUE(FileExists(device.devicePath(oldBook)));
    // The downloaded catalogue was deleted, and with it the run's private temporary folder.
    EXPECT_NE(run.output.find("Delete temp file: '"), std::string::npos) << run.output;
    EXPECT_EQ(FolderNames(device.tempDir()), std::vector<std::string>{});
    EXPECT_TRUE(std::regex_search(run.output, std::regex("\\[INFO\\] bookferry:[0-9]+\\.\\.\\.\n$"))) << run.output;
}

TEST(OperationStep, ExtensionOfUploadIgnoresCase)
{
    DeviceFixture device;
    const std::string local = device.workDir() + "/Loud.PDF";
    WriteFileBytes(local, "%PDF loud");
    const ToolRun run = device.Run({"-putfile", "-pcfile", local});
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> books = DeviceBooks(device);
    ASSERT_EQ(books.size(), 1u) << run.output;
    EXPECT_EQ(ReadFileBytes(device.devicePath("/Books/" + books[0])), "%PDF loud");
}

}  // namespace
