// A catalogue far larger than any library is refused with a line that says why, in memory that
// stays bounded: one whose size alone is too large is refused before it is read, one of too many
// values before they are built.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "book_device.h"

namespace {

const long kMegabyte = 1024;  // in the kB that wait4 reports

// A sparse catalogue of a gigabyte: a device's file system may hold one that its writer never
// filled. A list or a deletion, which look at its folder anyway, refuse it before it is copied; an
// upload, which does not, as soon as it is copied, before it is read.
TEST(CatalogLimits, ACatalogueOfAGigabyteIsRefusedBeforeItIsRead)
{
    const struct {
        std::vector<std::string> arguments;  // "@" stands for the run's working folder
        bool copied;
    } operations[] = {{{"-list"}, false},
                      {{"-delfile", "-iosfile", "/Books/00000000000000AA.pdf"}, false},
                      {{"-putfile", "-pcfile", "@/new.pdf"}, true}};
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.arguments[0]);
        DeviceFixture device;
        const std::string catalogue = device.devicePath("/Books/Books.plist");
        WriteFileBytes(catalogue, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        // Just beyond the limit for the copy, far beyond for the others.
        ASSERT_EQ(truncate(catalogue.c_str(), operation.copied ? (256L << 20) + 1 : 1L << 30), 0);
        WriteFileBytes(device.devicePath("/Books/00000000000000AA.pdf"), "%PDF old");
        WriteFileBytes(device.workDir() + "/new.pdf", "%PDF new");
        std::vector<std::string> arguments = {"-debug"};
        for (const std::string& argument : operation.arguments)
            arguments.push_back(argument[0] == '@' ? device.workDir() + argument.substr(1) : argument);

        const ToolRun run = device.Run(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(
            HasLine(run.output, "[ERROR] Failed to load '/Books/Books.plist' file: Plist: more than 268435456 bytes."))
            << run.output;
        EXPECT_EQ(run.output.find("GetFile '/Books/Books.plist'") != std::string::npos, operation.copied) << run.output;
        EXPECT_LT(run.peakMemoryKb, 32 * kMegabyte);
        EXPECT_EQ(FolderNames(device.devicePath("/Books")),
                  (std::vector<std::string>{"00000000000000AA.pdf", "Books.plist", "Purchases"}));
        EXPECT_EQ(FolderNames(device.tempDir()), std::vector<std::string>{});
    }
}

// 105 MB of trues in the books array: fifteen million values, nearly four times the limit.
std::string CatalogueOfTrues(const std::string& comment)
{
    std::string catalogue = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                            "<plist version=\"1.0\">\n<dict><key>Books</key>" +
                            comment + "<array>";
    const std::string value = "<true/>";
    catalogue.reserve(catalogue.size() + 15000000 * value.size() + 64);
    for (int i = 0; i < 15000000; ++i)
        catalogue += value;
    return catalogue + "</array></dict>\n</plist>\n";
}

TEST(CatalogLimits, ACatalogueOfTooManyValuesIsRefusedBeforeTheyAreBuilt)
{
    for (const std::string comment : {"", "<!-- read through the element tree -->"}) {
        SCOPED_TRACE(comment.empty() ? "the plain form" : "with a comment");
        DeviceFixture device;
        const std::string catalogue = CatalogueOfTrues(comment);
        WriteFileBytes(device.devicePath("/Books/Books.plist"), catalogue);

        const ToolRun run = device.Run({"-list"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(HasLine(run.output, "[ERROR] Failed to load '/Books/Books.plist' file: Plist: XML property list "
                                        "of more than 4000000 elements."))
            << run.output;
        // The catalogue's copy is read where it lies, mapped; beside it the run holds little.
        EXPECT_LT(run.peakMemoryKb, static_cast<long>(catalogue.size() / 1024) + 64 * kMegabyte);
        EXPECT_EQ(FolderNames(device.tempDir()), std::vector<std::string>{});
    }
}

}  // namespace
