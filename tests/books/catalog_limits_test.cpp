// A catalogue beyond the readers' limits is refused with a line that says why, in memory that
// stays bounded: one whose size alone is too large before it is copied, one of too many values
// before they are built; and no edit leaves the device a catalogue that cannot be read again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book_device.h"
#include "large_catalogues.h"
#include "plist/plist_limits.h"

namespace {

const long kMegabyte = 1024;  // in the kB that wait4 reports

const std::string kTooManyBytes =
    "[ERROR] Failed to load '/Books/Books.plist' file: Plist: more than " + std::to_string(kMaxPlistBytes) + " bytes.";

// A sparse catalogue just beyond the limit, or far beyond it: a device's file system may hold one
// that its writer never filled. Every operation refuses it by the size its folder's listing shows,
// before it copies the catalogue, or anything else: nothing goes into the temporary folder, nothing
// onto the device. What a stopped run left, which the catalogue would decide, is left as it is.
TEST(CatalogLimits, ACatalogueLargerThanTheLimitIsRefusedBeforeAnythingIsCopied)
{
    const struct {
        std::vector<std::string> arguments;  // "@" stands for the run's working folder
        off_t size;
        bool leftBehind;  // a book a stopped run left part-way
    } operations[] = {{{"-list"}, 1L << 30, false},
                      {{"-list"}, kMaxPlistBytes + 1, true},
                      {{"-delfile", "-iosfile", "/Books/00000000000000AA.pdf"}, 1L << 30, false},
                      {{"-putfile", "-pcfile", "@/new.pdf"}, kMaxPlistBytes + 1, false},
                      {{"-putfile", "-pcfile", "@/new.epub"}, kMaxPlistBytes + 1, true}};
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.arguments.back() + (operation.leftBehind ? ", a book left part-way" : ""));
        DeviceFixture device;
        const std::string catalogue = device.devicePath("/Books/Books.plist");
        WriteFileBytes(catalogue, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        ASSERT_EQ(truncate(catalogue.c_str(), operation.size), 0);
        WriteFileBytes(device.devicePath("/Books/00000000000000AA.pdf"), "%PDF old");
        if (operation.leftBehind) {
            MakeFolders(device.devicePath("/Books/.bookferry-partial"));
            WriteFileBytes(device.devicePath("/Books/.bookferry-partial/00000000000000BB.pdf"), "%PDF part");
        }
        WriteFileBytes(device.workDir() + "/new.pdf", "%PDF new");
        WriteFileBytes(device.workDir() + "/new.epub", "PK not unpacked");
        std::vector<std::string> arguments = {"-debug"};
        for (const std::string& argument : operation.arguments)
            arguments.push_back(argument[0] == '@' ? device.workDir() + argument.substr(1) : argument);

        const ToolRun run = device.Run(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(HasLine(run.output, kTooManyBytes)) << run.output;
        for (const char* copy : {"GetFile '/Books/Books.plist'", "PutFile '", "MkDir '", "Move '"})
            EXPECT_EQ(run.output.find(copy), std::string::npos) << copy << "\n" << run.output;
        EXPECT_LT(run.peakMemoryKb, 32 * kMegabyte);
        std::vector<std::string> names = {"00000000000000AA.pdf", "Books.plist", "Purchases"};
        if (operation.leftBehind)
            names.insert(names.begin(), ".bookferry-partial");
        EXPECT_EQ(FolderNames(device.devicePath("/Books")), names);
        EXPECT_EQ(PartialBookNames(device, "/Books"),
                  operation.leftBehind ? std::vector<std::string>{"00000000000000BB.pdf"} : std::vector<std::string>{});
        EXPECT_EQ(FolderNames(device.tempDir()), std::vector<std::string>{});
    }
}

// 60 MB of trues in the books array: eight million values, over three times the limit.
TEST(CatalogLimits, ACatalogueOfTooManyValuesIsRefusedBeforeTheyAreBuilt)
{
    for (const bool throughTree : {false, true}) {
        SCOPED_TRACE(throughTree ? "through the element tree" : "the plain form");
        DeviceFixture device;
        const std::string catalogue = device.devicePath("/Books/Books.plist");
        WriteXmlCatalogue(catalogue,
                          {"<dict><key>Books</key><array>", [](size_t) { return "<true/>"; }, (size_t{60} << 20) / 7,
                           "</array></dict>\n"},
                          throughTree);
        const size_t size = static_cast<size_t>(std::filesystem::file_size(catalogue));

        const ToolRun run = device.Run({"-list"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(HasLine(run.output, "[ERROR] Failed to load '/Books/Books.plist' file: Plist: XML property list "
                                        "of more than " +
                                            std::to_string(kMaxPlistValues) + " elements."))
            << run.output;
        // The catalogue's copy is read where it lies, mapped, and the element tree's reader copies
        // it once; beside them the run holds little.
        EXPECT_LT(run.peakMemoryKb, static_cast<long>(2 * size / 1024) + 64 * kMegabyte);
        EXPECT_EQ(FolderNames(device.tempDir()), std::vector<std::string>{});
    }
}

// A binary catalogue of two million notes that all name one short string: well within the limits
// as it stands, but bookferry writes every note out whole, and would leave a catalogue of 77 MB
// that no run reads. The upload is refused, and the device keeps its catalogue and no book.
TEST(CatalogLimits, AnEditThatWouldOutgrowTheLimitChangesNothing)
{
    DeviceFixture device;
    const std::string catalogue = device.devicePath("/Books/Books.plist");
    WriteSharedTextCatalogue(catalogue, "0123456789abcdef", static_cast<size_t>(kMaxPlistBytes) / 32 - 1000);
    const std::string before = ReadFileBytes(catalogue);
    WriteFileBytes(device.workDir() + "/new.pdf", "%PDF new");

    const ToolRun run = device.Run({"-putfile", "-pcfile", device.workDir() + "/new.pdf"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(HasLine(run.output, "[ERROR] Failed to upload '/Books/Books.plist' file: it would hold more than " +
                                        std::to_string(kMaxPlistBytes) + " bytes."))
        << run.output;
    EXPECT_TRUE(ReadFileBytes(catalogue) == before);
    EXPECT_EQ(FolderNames(device.devicePath("/Books")), (std::vector<std::string>{"Books.plist", "Purchases"}));
    EXPECT_LT(run.peakMemoryKb, RunMemoryBoundKb());
    EXPECT_EQ(FolderNames(device.tempDir()), std::vector<std::string>{});
}

}  // namespace
