// One run of the built bookferry from its options to its exit code, on a temporary device root.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// The debug lines after "Start to work", without the trace lines.
std::string WorkOutput(const std::string& output)
{
    const std::string start = "[INFO] Start to work...\n";
    const size_t at = output.find(start);
    // A run that never reached its work must not look like one that had nothing to do, which
    // yields an empty text.
    if (at == std::string::npos)
        return "<no work step>";
    const std::string work = output.substr(at + start.size());
    // The number in a trace line is not known beforehand, so these lines are dropped whole to
    // allow exact comparison.
    return std::regex_replace(work, std::regex("\\[INFO\\] bookferry:[0-9]+\\.\\.\\.\n"), "");
}

// truncate extends the file without writing its bytes, so even the five-gigabyte case needs little
// time and, on file systems with sparse files, little space.
void WriteSizedFile(const std::string& path, off_t size)
{
    WriteFileBytes(path, "");
    // ASSERT_EQ leaves only this helper, which must return void for that; the calling test carries
    // on after a failure.
    ASSERT_EQ(truncate(path.c_str(), size), 0) << path;
}

struct StatusCase {
    const char* name;
    const char* statusFile;  // content of .device-status; nullptr for none
    bool noDeviceSupport;
    bool rootSet;
    std::string statusLine;
    // Decides three expectations at once: the exit code, the "No device to work on" error and the
    // "Start to work" line.
    bool goesOn;
};

// NoDevice and StatusTwo reach the same status line by different ways, one through an empty root
// setting and one through the status file.
const StatusCase statusCases[] = {
    {"Ready", nullptr, false, true, "[OK] iOS Status: IPOD_ERR_OK\n", true},
    {"NoDeviceSupport", nullptr, true, true, "[OK] iOS Status: IPOD_ERR_DLL_NOT_FOUND\n", false},
    {"NoDevice", nullptr, false, false, "[OK] iOS Status: IPOD_IPOD_NOT_FOUND\n", false},
    {"StatusTwo", "2", false, true, "[OK] iOS Status: IPOD_IPOD_NOT_FOUND\n", false},
    {"CannotConnect", "3", false, true, "[OK] iOS Status: IPOD_COULD_NOT_CONNECT\n", false},
    // An unknown status prints nothing and lets the run go on.
    {"UnknownStatus", "7", false, true, "", true},
    {"NegativeStatus", "-1", false, true, "", true},
};

void PrintTo(const StatusCase& c, std::ostream* out)
{
    *out << c.name;
}

class DeviceStatus : public testing::TestWithParam<StatusCase> { };

// A deletion is requested because it needs the device: the exit code is then 0 when the run goes
// on and 1 when it cannot, which a run without a request would not show.
TEST_P(DeviceStatus, PrintsItsLineAndGoesOnOnlyWhenUsable)
{
    const StatusCase& c = GetParam();
    DeviceFixture device;
    if (c.statusFile)
        WriteFileBytes(device.root() + "/.device-status", c.statusFile);
    if (c.noDeviceSupport)
        WriteFileBytes(device.root() + "/.no-device-support", "");
    std::map<std::string, std::string> environment;
    // The variable is set to an empty value, which the run must treat as having no device.
    if (!c.rootSet)
        environment["QUAYLINK_ROOT"] = "";
    WriteFileBytes(device.devicePath("/Books/notes.txt"), "notes");
    const ToolRun run = device.Run({"-debug", "-delfile", "-iosfile", "/Books/notes.txt"}, environment);

    // A deletion asked of a device that cannot be used is a failure.
    EXPECT_EQ(run.exitCode, c.goesOn ? 0 : 1);
    // Comparing two truth values checks both directions: the error must appear when the run stops
    // and must be absent when it goes on.
    EXPECT_EQ(run.output.find("\n[ERROR] No device to work on.\n") != std::string::npos, !c.goesOn) << run.output;
    // An empty status line needs its own branch, since searching for an empty text succeeds in any
    // output.
    if (c.statusLine.empty()) {
        EXPECT_EQ(run.output.find("[OK]"), std::string::npos) << run.output;
    } else {
        EXPECT_NE(run.output.find(c.statusLine), std::string::npos) << run.output;
    }
    EXPECT_EQ(run.output.find("[INFO] Start to work...\n") != std::string::npos, c.goesOn) << run.output;
    if (c.noDeviceSupport) {
        EXPECT_NE(run.output.find("iTunesMobileDevice.dll"), std::string::npos) << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Statuses, DeviceStatus, testing::ValuesIn(statusCases),
                         [](const testing::TestParamInfo<StatusCase>& test) { return test.param.name; });

// "-ping" wins over the other three switches. The catalogue is no valid one and the output is
// compared whole, so any trace of a list, an information or a size step would fail the test.
TEST(RunFlow, PingPrintsOnlyTheStatusLine)
{
    DeviceFixture device;
    WriteFileBytes(device.devicePath("/Books/Books.plist"), "not a catalogue");
    const ToolRun run = device.Run({"-ping", "-list", "-showinfo", "-showbooksize"});
    EXPECT_EQ(run.output, "[OK] iOS Status: IPOD_ERR_OK\n");
    EXPECT_EQ(run.exitCode, 0);
    // Nothing was prepared for work that never came.
    EXPECT_TRUE(FolderNames(device.tempDir()).empty());
}

TEST(RunFlow, DebugRunTracesItsSteps)
{
    DeviceFixture device;
    const ToolRun run = device.Run({"-debug", "-list"});
    // rfind with position 0 can match only at the very start, so this checks that the output
    // begins with the line.
    EXPECT_EQ(run.output.rfind("[INFO] Enter the application...\n", 0), 0u) << run.output;
    EXPECT_TRUE(std::regex_search(run.output, std::regex("\n\\[INFO\\] bookferry:[0-9]+\\.\\.\\.\n")));
    EXPECT_TRUE(std::regex_search(run.output, std::regex("\\[INFO\\] bookferry:[0-9]+\\.\\.\\.\n$"))) << run.output;
    EXPECT_EQ(run.exitCode, 0);
}

// The two files hold 1048576 + 524288 = 1572864 bytes, which is 1.50 MB at 1048576 bytes each. The
// second lies several folders down, so the size must be summed through all levels.
TEST(RunFlow, ShowInfoWithBookSizeAppendsTenthLine)
{
    DeviceFixture device;
    WriteSizedFile(device.devicePath("/Books/a.pdf"), 1048576);
    MakeFolders(device.devicePath("/Books/Purchases/b.epub/OEBPS"));
    WriteSizedFile(device.devicePath("/Books/Purchases/b.epub/OEBPS/c.html"), 524288);
    const std::string info = device.workDir() + "/info.txt";
    WriteFileBytes(info, "stale\n");

    const ToolRun run = device.Run({"-showinfo", "-showbooksize", "-logfile", info});
    EXPECT_EQ(run.output, "[OK] iOS Status: IPOD_ERR_OK\nBookFolderSize=1.50MB\n");
    EXPECT_EQ(run.exitCode, 0);
    const std::string text = ReadFileBytes(info);
    const size_t sizeLine = text.find("BookFolderSize=");
    ASSERT_NE(sizeLine, std::string::npos) << text;
    // The text is taken up to the end of the file, which proves the size line is the last one. In
    // the file it ends in "\r\n", on standard output in "\n".
    EXPECT_EQ(text.substr(sizeLine), "BookFolderSize=1.50MB\r\n");
    const std::string deviceLines = text.substr(0, sizeLine);
    // Nine device lines come before it, which makes the size line the tenth.
    EXPECT_EQ(std::count(deviceLines.begin(), deviceLines.end(), '\n'), 9) << deviceLines;
    EXPECT_EQ(deviceLines.rfind("UniqueDeviceID=", 0), 0u) << deviceLines;
    EXPECT_EQ(deviceLines.find("stale"), std::string::npos);
}

// Without "-showbooksize" the size is left out of both the file and the standard output.
TEST(RunFlow, ShowInfoAloneWritesOnlyDeviceLines)
{
    DeviceFixture device;
    const std::string info = device.workDir() + "/info.txt";
    const ToolRun run = device.Run({"-showinfo", "-logfile", info});
    EXPECT_EQ(run.output, "[OK] iOS Status: IPOD_ERR_OK\n");
    const std::string text = ReadFileBytes(info);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9) << text;
    EXPECT_EQ(text.find("BookFolderSize"), std::string::npos);
}

struct SizeCase {
    const char* name;
    off_t bytes;  // one file in /Books; -1 for no /Books folder at all
    std::string line;
};

void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.name;
}

class BookFolderSize : public testing::TestWithParam<SizeCase> { };

TEST_P(BookFolderSize, PrintsSizeInMegabytes)
{
    DeviceFixture device;
    // A device without the folder is expected to report 0.00MB and exit code 0, just like one
    // whose folder holds an empty file.
    if (GetParam().bytes < 0)
        fs::remove_all(device.devicePath("/Books"));
    else
        WriteSizedFile(device.devicePath("/Books/book.pdf"), GetParam().bytes);
    const ToolRun run = device.Run({"-showbooksize"});
    EXPECT_EQ(run.output, "[OK] iOS Status: IPOD_ERR_OK\n" + GetParam().line);
    EXPECT_EQ(run.exitCode, 0);
}

// 5000000000 / 1048576 gives 4768.37. Were only the low 32 bits used, 705032704 bytes would remain
// and the line would show 672.37MB.
INSTANTIATE_TEST_SUITE_P(Sizes, BookFolderSize,
                         testing::Values(SizeCase{"Empty", 0, "BookFolderSize=0.00MB\n"},
                                         SizeCase{"OneAndAHalf", 1572864, "BookFolderSize=1.50MB\n"},
                                         // Past 4 GiB the high half of the size counts.
                                         SizeCase{"FiveGigabytes", 5000000000, "BookFolderSize=4768.37MB\n"},
                                         SizeCase{"NoBookFolder", -1, "BookFolderSize=0.00MB\n"}),
                         [](const testing::TestParamInfo<SizeCase>& test) { return test.param.name; });

struct LogfileCase {
    const char* name;
    std::vector<std::string> arguments;
    // Content of .device-status, or nullptr to leave the file out.
    const char* statusFile;
};

void PrintTo(const LogfileCase& c, std::ostream* out)
{
    *out << c.name;
}

class LogfileDeleted : public testing::TestWithParam<LogfileCase> { };

// Only the deletion is checked here, not the exit code, because the cases end in different ways.
// The old list must not survive as if it belonged to this run.
TEST_P(LogfileDeleted, EvenWhenTheRunEndsEarly)
{
    DeviceFixture device;
    if (GetParam().statusFile)
        WriteFileBytes(device.root() + "/.device-status", GetParam().statusFile);
    const std::string logfile = device.workDir() + "/book.txt";
    WriteFileBytes(logfile, "old list\n");
    std::vector<std::string> arguments = GetParam().arguments;
    // The path lies in the fixture's temporary folder and is known only now, so it cannot be part
    // of the case table.
    arguments.insert(arguments.end(), {"-logfile", logfile});
    device.Run(arguments);
    EXPECT_FALSE(FileExists(logfile));
}

INSTANTIATE_TEST_SUITE_P(Runs, LogfileDeleted,
                         testing::Values(LogfileCase{"Ping", {"-ping"}, nullptr},
                                         LogfileCase{"NoDevice", {"-list"}, "2"},
                                         LogfileCase{"CannotConnect", {"-list"}, "3"}),
                         [](const testing::TestParamInfo<LogfileCase>& test) { return test.param.name; });

TEST(RunFlow, LogfileDeletedWhenInitFails)
{
    DeviceFixture device;
    WriteFileBytes(device.root() + "/.init-fails", "");
    const std::string logfile = device.workDir() + "/book.txt";
    WriteFileBytes(logfile, "old list\n");
    // The exit code shows that the run ended at initialisation, before any device work, and the
    // old file must be gone even then.
    EXPECT_EQ(device.Run({"-list", "-logfile", logfile}).exitCode, -5);
    EXPECT_FALSE(FileExists(logfile));
}

struct PcfileCase {
    const char* name;
    std::string pcfile;
    std::string shown;  // "@" stands for the current folder
};

void PrintTo(const PcfileCase& c, std::ostream* out)
{
    *out << c.name;
}

class LocalFile : public testing::TestWithParam<PcfileCase> { };

// "-ping" keeps the run short: the full path is already settled and shown on the debug channel
// although a ping never uses the file.
TEST_P(LocalFile, IsMadeFull)
{
    DeviceFixture device;
    const ToolRun run = device.Run({"-debug", "-ping", "-pcfile", GetParam().pcfile});
    std::string shown = GetParam().shown;
    // The "@" is replaced by the work folder with its links resolved, as the system reports the
    // current folder. "@/book.pdf" keeps "/book.pdf" after it.
    if (shown[0] == '@')
        shown = fs::canonical(device.workDir()).string() + shown.substr(1);
    EXPECT_NE(run.output.find("[INFO] Local file: " + shown + "\n"), std::string::npos) << run.output;
}

// None of the folders named here is created, so the full path has to be worked out without them:
// "./a/../book.pdf" loses its "a/.." though there is no "a".
INSTANTIATE_TEST_SUITE_P(Paths, LocalFile,
                         testing::Values(PcfileCase{"Relative", "sub/book.pdf", "@/sub/book.pdf"},
                                         PcfileCase{"DotParts", "./a/../book.pdf", "@/book.pdf"},
                                         PcfileCase{"Absolute", "/data/book.pdf", "/data/book.pdf"}),
                         [](const testing::TestParamInfo<PcfileCase>& test) { return test.param.name; });

TEST(RunFlow, LocalFileTooLongToMakeFullStaysAsGiven)
{
    DeviceFixture device;
    // 2040 bytes fit into the 2047-byte field by themselves, but not with a slash and a folder of
    // more than six bytes in front.
    const std::string name(2040, 'n');
    const ToolRun run = device.Run({"-debug", "-ping", "-pcfile", name});
    // The debug line is cut at 2047 bytes; the full path would have begun with "/".
    EXPECT_NE(run.output.find("[INFO] Local file: nnnn"), std::string::npos) << run.output.substr(0, 200);
    EXPECT_EQ(run.exitCode, 0);
}

TEST(RunFlow, NoLocalFileLineWithoutPcfile)
{
    DeviceFixture device;
    const ToolRun run = device.Run({"-debug", "-ping"});
    EXPECT_EQ(run.output.find("Local file"), std::string::npos);
}

struct IdleCase {
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const IdleCase& c, std::ostream* out)
{
    *out << c.name;
}

class NothingToDo : public testing::TestWithParam<IdleCase> { };

// Each request lacks a path it needs, or names no operation at all. That counts as nothing to do
// and not as a failure, so the exit code is 0.
TEST_P(NothingToDo, EndsAfterStartToWork)
{
    DeviceFixture device;
    WriteFileBytes(device.devicePath("/Books/a.pdf"), "%PDF-1.4\n");
    std::vector<std::string> arguments = {"-debug"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const ToolRun run = device.Run(arguments);
    // The empty text means that the work step was reached and printed only trace lines; a run that
    // stopped earlier would give "<no work step>".
    EXPECT_EQ(WorkOutput(run.output), "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(FolderNames(device.workDir()), std::vector<std::string>{});
    // The names are compared in order, with capitals before small letters. The book must still be
    // there and nothing may have been added beside it.
    EXPECT_EQ(FolderNames(device.devicePath("/Books")), (std::vector<std::string>{"Purchases", "a.pdf"}));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, NothingToDo,
                         testing::Values(IdleCase{"PutWithoutPcfile", {"-putfile"}},
                                         IdleCase{"GetWithoutPcfile", {"-getfile", "-iosfile", "/Books/a.pdf"}},
                                         IdleCase{"GetWithoutIosfile", {"-getfile", "-pcfile", "a.pdf"}},
                                         IdleCase{"DeleteWithoutIosfile", {"-delfile"}},
                                         IdleCase{"OnlyUnknownArgument", {"extra"}}),
                         [](const testing::TestParamInfo<IdleCase>& test) { return test.param.name; });

}  // namespace
