// The help text of the built bookferry, byte for byte, and when it is shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_run.h"

namespace {

// Compared byte for byte, so blanks count too, such as the two that end the usage line.
const char* const helpHead = "List, Upload PDF and Epub files to iPhone, iPad, iPod devices\n"
                             "Usage: bookferry [options]  \n"
                             "  -l                    : List Books\n"
                             "  -ls                   : List Books, same as -l\n"
                             "  -list                 : List Books, same as -l\n"
                             "  -listepubsize         : Count size for EPUB files\n"
                             "  -ping                 : Check the status of iPhone, iPad and iPod\n"
                             "  -showinfo             : Show information of iPhone, iPad and iPod\n"
                             "  -showbooksize         : Show book size\n"
                             "  -getfile              : Get file on iPhone or iPad and write it to localpath\n"
                             "  -putfile              : Put file to iPhone or iPad System\n"
                             "  -delfile              : Delete file from IOS\n"
                             "  -iosfile <string>     : The file name on iPhone or iPad system\n"
                             "  -pcfile <string>      : The file name on local disk\n"
                             "  -logfile <string>     : Output book information to a disk file\n"
                             "  -v                    : Print copyright and version info\n"
                             "  -h                    : Print usage information\n"
                             "  -help                 : Print usage information\n"
                             "  --help                : Print usage information\n"
                             "  -?                    : Print usage information\n"
                             "  -debug                : Print debug information\n"
                             "Example:\n";

// The examples name the running program; the usage line always says bookferry.
std::string HelpText(const std::string& name)
{
    // Each example starts with a blank because HelpText puts three blanks and the program's name
    // before it: "   bookferry -list".
    const char* const examples[] = {
        " -list\n",
        " -putfile -pcfile \"output.epub\"\n",
        " -putfile -pcfile \"output.pdf\"\n",
        " -getfile -iosfile LXBY.pdf -pcfile D:\\temp\\out.pdf\n",
        " -getfile -iosfile /iBooks/LXBY.pdf -pcfile D:\\temp\\out.pdf\n",
        " -getfile -iosfile 156EE7BF51CA4077.epub D:\\temp\\out.epub\n",
        " -delfile -iosfile /Books/Purchases/1234.pdf\n",
        " -delfile -iosfile /Books/Purchases/1234.epub\n",
        " -delfile -iosfile /Books/QKUY.pdf\n",
    };
    std::string text = helpHead;
    for (const char* example : examples)
        text += "   " + name + example;
    return text;
}

// The parameter is the whole argument list; the empty vector stands for a run without arguments,
// which shows the help as well.
class HelpShown : public testing::TestWithParam<std::vector<std::string>> { };

TEST_P(HelpShown, PrintsWholeHelpAndEndsWithMinusTwo)
{
    DeviceFixture device;
    const ToolRun run = device.Run(GetParam());
    EXPECT_EQ(run.output, HelpText("bookferry"));
    // A process can hand back only eight bits, so -2 leaves it as 254; ToolRun gives the code as
    // signed, and it is -2 again here.
    EXPECT_EQ(run.exitCode, -2);
}

// Since the whole output is compared, the rows with other options also prove that nothing else is
// printed: no status line for -ping, no books for -list, no debug lines for -debug.
INSTANTIATE_TEST_SUITE_P(CommandLines, HelpShown,
                         testing::Values(std::vector<std::string>{}, std::vector<std::string>{"-v"},
                                         std::vector<std::string>{"-h"}, std::vector<std::string>{"-help"},
                                         std::vector<std::string>{"--help"}, std::vector<std::string>{"-?"},
                                         // Help wins over every operation.
                                         std::vector<std::string>{"-ping", "-list", "-h"},
                                         std::vector<std::string>{"-debug", "-v"}));

// No plug-in is installed beside this copy, so the test also shows that the help does not depend
// on one: the run ends with -2, not with the -3 that exit_code_test.cpp expects when the plug-in
// is missing.
TEST(Help, ExamplesUseTheRunningProgramsName)
{
    DeviceFixture device;
    const ProgramCopy copy("ferry-copy");
    const ToolRun run = copy.Run(device, {"-h"});
    EXPECT_EQ(run.output, HelpText("ferry-copy"));
    EXPECT_EQ(run.exitCode, -2);
}

TEST(Help, KeepsTheLogFile)
{
    DeviceFixture device;
    const std::string logfile = device.workDir() + "/book.txt";
    WriteFileBytes(logfile, "old list\n");
    // -h comes last on purpose: the program must have read the whole command line before it opens
    // the log file, or -list -logfile would already have emptied or replaced the old list.
    const ToolRun run = device.Run({"-list", "-logfile", logfile, "-h"});
    EXPECT_EQ(run.exitCode, -2);
    EXPECT_EQ(ReadFileBytes(logfile), "old list\n");
}

// Options are matched with regard to case, so -LIST is not -list. An unknown argument is neither
// an error nor a request for help: the run prints just the device status, lists no books and ends
// with 0, unlike a run with no arguments at all.
TEST(Help, NotShownForAnArgumentThatMatchesNothing)
{
    DeviceFixture device;
    const ToolRun run = device.Run({"-LIST"});
    EXPECT_EQ(run.output, "[OK] iOS Status: IPOD_ERR_OK\n");
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
