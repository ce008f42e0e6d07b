// A deletion that fails or is killed at any step leaves at most a book that no entry names, never
// an entry whose book is missing; the same deletion run again finishes the work.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "book_device.h"

namespace {

const char kPdf[] = "/Books/00000000000000AA.pdf";
const char kEpub[] = "/Books/00000000000000BB.epub";

// The catalogue's entries whose book is not on the device.
std::vector<std::string> EntriesWithoutBooks(const DeviceFixture& device)
{
    std::vector<std::string> missing;
    const PlistDict catalog = LoadDeviceCatalog(device, "/Books/Books.plist");
    for (const PlistValue& entry : CatalogBooks(catalog)) {
        const std::string path = "/Books/" + TextOf(entry, "Path");
        if (!FileExists(device.devicePath(path)))
            missing.push_back(path);
    }
    return missing;
}

bool HasEntry(const DeviceFixture& device, const std::string& book)
{
    const PlistDict catalog = LoadDeviceCatalog(device, "/Books/Books.plist");
    for (const PlistValue& entry : CatalogBooks(catalog))
        if ("/Books/" + TextOf(entry, "Path") == book)
            return true;
    return false;
}

// Both backup names a run may give the catalogue: it may cross midnight.
std::string BackupLines(const std::string& entryPoint)
{
    const std::time_t now = std::time(nullptr);
    return entryPoint + " /Books/" + BackupNameAt("Books.plist", now) + "\n" + entryPoint + " /Books/" +
           BackupNameAt("Books.plist", now + 24 * 60 * 60) + "\n";
}

struct DeleteFailure {
    const char* behaviour;
    const char* book;
    const char* controlFile;  // in the device root
    std::string controlLines;
    bool killed;     // else refused, with an "[ERROR]" line and exit code 1
    bool entryKept;  // the book's entry is still in the catalogue afterwards
    bool bookWhole;  // the book is still whole afterwards; else gone in part
};

const DeleteFailure kFailures[] = {
    {"the catalogue upload is refused", kPdf, ".put-fails", "/Books/Books.plist\n", false, true, true},
    {"the PDF's removal is refused", kPdf, ".delete-fails", std::string(kPdf) + "\n", false, false, true},
    {"killed before the backup", kPdf, ".kill-at", BackupLines("FsPutFile"), true, true, true},
    {"killed before the catalogue upload", kPdf, ".kill-at", "FsPutFile /Books/Books.plist\n", true, true, true},
    {"killed after the catalogue upload", kPdf, ".kill-at", "FsDeleteFile " + std::string(kPdf) + "\n", true, false,
     true},
    {"the ePub's catalogue upload is refused", kEpub, ".put-fails", "/Books/Books.plist\n", false, true, true},
    {"a chapter's removal is refused", kEpub, ".delete-fails", std::string(kEpub) + "/OEBPS/b.xhtml\n", false, false,
     false},
    {"killed half-way through the ePub", kEpub, ".kill-at", "FsDeleteFile " + std::string(kEpub) + "/OEBPS/b.xhtml\n",
     true, false, false},
    {"killed before the ePub folder goes", kEpub, ".kill-at", "FsRemoveDir " + std::string(kEpub) + "\n", true, false,
     false},
};

TEST(DeleteFailures, NeverLeaveAnEntryWithoutItsBook)
{
    for (const DeleteFailure& row : kFailures) {
        SCOPED_TRACE(row.behaviour);
        DeviceFixture device;
        WriteFileBytes(device.devicePath(kPdf), "%PDF old");
        WriteFileBytes(device.devicePath("/Books/KEEP.pdf"), "%PDF keep");
        MakeFolders(device.devicePath(std::string(kEpub) + "/OEBPS"));
        WriteFileBytes(device.devicePath(std::string(kEpub) + "/mimetype"), "application/epub+zip");
        WriteFileBytes(device.devicePath(std::string(kEpub) + "/OEBPS/a.xhtml"), "a");
        WriteFileBytes(device.devicePath(std::string(kEpub) + "/OEBPS/b.xhtml"), "b");
        SaveDeviceCatalog(device, "/Books/Books.plist",
                          CatalogOf({BookEntryOf("PDF", "00000000000000AA.pdf", "AA"),
                                     BookEntryOf("ePub", "00000000000000BB.epub", "BB"),
                                     BookEntryOf("Keep", "KEEP.pdf", "KEEP")}));
        WriteFileBytes(device.root() + "/" + row.controlFile, row.controlLines);

        const ToolRun run = device.Run({"-delfile", "-iosfile", row.book});
        if (row.killed) {
            EXPECT_EQ(run.exitCode, -1000) << run.output;
        } else {
            EXPECT_NE(run.output.find("\n[ERROR] "), std::string::npos) << run.output;
            EXPECT_EQ(run.exitCode, 1);
        }
        EXPECT_EQ(EntriesWithoutBooks(device), std::vector<std::string>{});
        EXPECT_EQ(HasEntry(device, row.book), row.entryKept);
        const bool whole = row.book == std::string(kPdf) ? FileExists(device.devicePath(kPdf))
                                                          : TreeSnapshot(device.devicePath(row.book)).size() == 4;
        EXPECT_EQ(whole, row.bookWhole);
        EXPECT_TRUE(FileExists(device.devicePath(row.book))) << "some of the book stays";

        std::remove((device.root() + "/" + row.controlFile).c_str());
        const ToolRun again = device.Run({"-delfile", "-iosfile", row.book});
        EXPECT_EQ(again.exitCode, 0) << again.output;
        EXPECT_FALSE(FileExists(device.devicePath(row.book)));
        EXPECT_FALSE(HasEntry(device, row.book));
        EXPECT_EQ(EntriesWithoutBooks(device), std::vector<std::string>{});
        EXPECT_TRUE(HasEntry(device, "/Books/KEEP.pdf"));
    }
}

}  // namespace
