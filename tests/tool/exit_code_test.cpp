// The exit code of a run that reaches its operations: 0 when they did what was asked, 1 when one
// of them failed, and then its "[ERROR]" line is printed without -debug too.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

const char kCatalogue[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Books</key><array>"
    "<dict><key>Name</key><string>Old</string><key>Path</key><string>00000000000000AA.pdf</string></dict>"
    "</array></dict></plist>";

struct ExitCase {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the run's working folder
    std::string errorLine;               // "" for a run that succeeds
    const char* catalogue = kCatalogue;  // /Books/Books.plist
};

void PrintTo(const ExitCase& c, std::ostream* out)
{
    *out << c.name;
}

const ExitCase exitCases[] = {
    {"List", {"-list"}, ""},
    {"PutPdf", {"-putfile", "-pcfile", "@/new.pdf"}, ""},
    {"GetBook", {"-getfile", "-iosfile", "/Books/00000000000000AA.pdf", "-pcfile", "@/copy.pdf"}, ""},
    {"DeleteBook", {"-delfile", "-iosfile", "/Books/00000000000000AA.pdf"}, ""},
    // Nothing to delete is no failure: the report line says "return 0" and the device is as asked.
    {"DeleteBookNotThere", {"-delfile", "-iosfile", "/Books/none.pdf"}, ""},
    {"ShowBookSize", {"-showbooksize"}, ""},
    {"PutMissingPdf",
     {"-putfile", "-pcfile", "@/none.pdf"},
     "[ERROR] Failed to upload '@/none.pdf' file, ErrorCode = 2."},
    {"PutMissingEpub", {"-putfile", "-pcfile", "@/none.epub"}, "[ERROR] Failed to upload '@/none.epub' file."},
    {"GetMissingBook",
     {"-getfile", "-iosfile", "/Books/none.pdf", "-pcfile", "@/copy.pdf"},
     "[ERROR] Failed to download '/Books/none.pdf' file, ErrorCode = 2."},
    {"DeleteRelativePath",
     {"-delfile", "-iosfile", "Books/00000000000000AA.pdf"},
     "[ERROR] You must pass a full path to delete a file from IOS."},
    {"ListDamagedCatalogue", {"-list"}, "[ERROR] Something is wrong.", "<html>not a catalogue</html>"},
};

std::string InFolder(std::string text, const std::string& folder)
{
    const size_t at = text.find('@');
    return at == std::string::npos ? text : text.replace(at, 1, folder);
}

class ExitCode : public testing::TestWithParam<ExitCase> { };

TEST_P(ExitCode, IsOneExactlyWhenAnOperationFailed)
{
    const ExitCase& c = GetParam();
    DeviceFixture device;
    WriteFileBytes(device.devicePath("/Books/00000000000000AA.pdf"), "old");
    WriteFileBytes(device.devicePath("/Books/Books.plist"), c.catalogue);
    WriteFileBytes(device.workDir() + "/new.pdf", "%PDF new");
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(InFolder(argument, device.workDir()));

    const ToolRun run = device.Run(arguments);
    if (c.errorLine.empty()) {
        EXPECT_EQ(run.output.find("[ERROR]"), std::string::npos) << run.output;
        EXPECT_EQ(run.exitCode, 0);
    } else {
        EXPECT_NE(run.output.find("\n" + InFolder(c.errorLine, device.workDir()) + "\n"), std::string::npos)
            << run.output;
        EXPECT_EQ(run.exitCode, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, ExitCode, testing::ValuesIn(exitCases),
                         [](const testing::TestParamInfo<ExitCase>& test) { return test.param.name; });

// A catalogue the device has but does not give fails the list with no line of its own: the
// listing says only what it found.
TEST(ExitCodeOfList, IsOneWhenACatalogueCannotBeCopied)
{
    DeviceFixture device;
    WriteFileBytes(device.devicePath("/Books/00000000000000AA.pdf"), "old");
    WriteFileBytes(device.devicePath("/Books/Books.plist"), kCatalogue);
    WriteFileBytes(device.devicePath("/Books/Purchases/Purchases.plist"), kCatalogue);
    WriteFileBytes(device.root() + "/.read-errors", "/Books/Purchases/Purchases.plist\n");

    const ToolRun run = device.Run({"-list"});
    EXPECT_EQ(run.output, "[OK] iOS Status: IPOD_ERR_OK\n[]\t[3]\t[/Books/00000000000000AA.pdf]\tOld\n");
    EXPECT_EQ(run.exitCode, 1);
}

}  // namespace
