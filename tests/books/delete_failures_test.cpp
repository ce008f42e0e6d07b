// A deletion that fails leaves the book listed, whole or in part, so that it can be tried again; one
// that is killed at any step leaves what the next run on the device sets right: the book and its
// entry either both stay, listed, or both go, and nothing unnamed is left under /Books.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "book_device.h"

namespace {

const std::string kPdf = "/Books/00000000000000AA.pdf";
const std::string kEpub = "/Books/00000000000000BB.epub";
const std::string kPdfAside = "/Books/.bookferry-partial/00000000000000AA.pdf";
const std::string kEpubAside = "/Books/.bookferry-partial/00000000000000BB.epub";

bool Listed(const DeviceFixture& device, const std::string& book)
{
    for (const BookLine& line : ParseBookLines(device.Run({"-list"}).output))
        if (line.devicePath == book)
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
    std::string book;
    const char* controlFile;  // in the device root
    std::string controlLines;
    bool killed;  // else refused, with an "[ERROR]" line and exit code 1
    bool gone;    // the book and its entry are gone once the next run set right what this one left
    bool whole;   // a book that stays is whole; else some of its chapters went
};

const DeleteFailure kFailures[] = {
    {"the catalogue upload is refused", kPdf, ".put-fails", "/Books/Books.plist\n", false, false, true},
    {"the PDF cannot be moved aside", kPdf, ".rename-fails", kPdf + "\n", false, false, true},
    {"the PDF's removal is refused", kPdf, ".delete-fails", kPdfAside + "\n", false, false, true},
    {"killed moving the PDF aside", kPdf, ".kill-at", "FsRenMovFile " + kPdf + "\n", true, false, true},
    {"killed reading the catalogue", kPdf, ".kill-at", "FsGetFile /Books/Books.plist\n", true, false, true},
    {"killed before the catalogue upload", kPdf, ".kill-at", "FsPutFile /Books/Books.plist\n", true, false, true},
    {"killed removing the PDF", kPdf, ".kill-at", "FsDeleteFile " + kPdfAside + "\n", true, true, false},
    {"killed before the backup", kPdf, ".kill-at", BackupLines("FsPutFile"), true, true, false},
    {"the ePub's catalogue upload is refused", kEpub, ".put-fails", "/Books/Books.plist\n", false, false, true},
    {"a chapter's removal is refused", kEpub, ".delete-fails", kEpubAside + "/OEBPS/b.xhtml\n", false, false, false},
    {"killed half-way through the ePub", kEpub, ".kill-at", "FsDeleteFile " + kEpubAside + "/OEBPS/b.xhtml\n", true,
     true, false},
    {"killed before the ePub folder goes", kEpub, ".kill-at", "FsRemoveDir " + kEpubAside + "\n", true, true, false},
};

TEST(DeleteFailures, LeaveTheBookListedOrGoneWithItsEntry)
{
    for (const DeleteFailure& row : kFailures) {
        SCOPED_TRACE(row.behaviour);
        DeviceFixture device;
        PutThreeBooks(device);
        WriteFileBytes(device.root() + "/" + row.controlFile, row.controlLines);

        const ToolRun run = device.Run({"-delfile", "-iosfile", row.book});
        std::remove((device.root() + "/" + row.controlFile).c_str());
        if (row.killed) {
            EXPECT_EQ(run.exitCode, -1000) << run.output;
            // Any run that takes its turn at the device sets right what the killed one left.
            WriteFileBytes(device.workDir() + "/other.pdf", "%PDF other");
            EXPECT_EQ(device.Run({"-putfile", "-pcfile", device.workDir() + "/other.pdf"}).exitCode, 0);
        } else {
            EXPECT_NE(run.output.find("\n[ERROR] Failed to "), std::string::npos) << run.output;
            EXPECT_EQ(run.exitCode, 1);
        }
        EXPECT_EQ(EntriesWithoutBooks(device), std::vector<std::string>{});
        EXPECT_EQ(NewBookNames(device, "/Books").size(), (row.gone ? 1u : 2u) + (row.killed ? 1u : 0u));
        EXPECT_EQ(PartialBookNames(device, "/Books"), std::vector<std::string>{});
        EXPECT_EQ(Listed(device, row.book), !row.gone);
        EXPECT_EQ(FileExists(device.devicePath(row.book)), !row.gone);
        const bool whole = FileExists(device.devicePath(row.book)) &&
                           (row.book == kPdf || TreeSnapshot(device.devicePath(row.book)).size() == 4);
        EXPECT_EQ(whole, row.whole);
        EXPECT_TRUE(Listed(device, "/Books/KEEP.pdf"));

        if (!row.gone) {
            const ToolRun again = device.Run({"-delfile", "-iosfile", row.book});
            EXPECT_EQ(again.exitCode, 0) << again.output;
            EXPECT_FALSE(FileExists(device.devicePath(row.book)));
            EXPECT_FALSE(Listed(device, row.book));
        }
        EXPECT_EQ(EntriesWithoutBooks(device), std::vector<std::string>{});
        EXPECT_TRUE(Listed(device, "/Books/KEEP.pdf"));
    }
}

}  // namespace
