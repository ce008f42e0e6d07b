// The exit code of a run: 0 when it did what was asked, 1 when an operation failed, and the
// plug-in's own codes when the run cannot use it; a failure always prints its "[ERROR]" line,
// without -debug too.
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

const char kCatalogue[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Books</key><array>"
    "<dict><key>Name</key><string>Old</string><key>Path</key><string>00000000000000AA.pdf</string></dict>"
    "<dict><key>Name</key><string>Sea</string><key>Path</key><string>00000000000000BB.epub</string></dict>"
    "</array></dict></plist>";

const char kEpub[] = "/Books/00000000000000BB.epub";
const char kEpubAside[] = "/Books/.bookferry-partial/00000000000000BB.epub";

struct ExitCase {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the run's working folder
    // "" for a run that succeeds; "#" stands for the program folder of a copy
    std::string errorLine;
    // Device files beside the two books and their catalogue, by device path; the catalogue may be
    // replaced, and the stand-in's control files go in the root.
    std::map<std::string, std::string> deviceFiles = {};
    int exitCode = 1;  // of a run that fails
    // The built program, or a copy beside this plug-in file ("": none).
    std::optional<std::string> pluginOfCopy = std::nullopt;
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
    {"DeleteEpub", {"-delfile", "-iosfile", kEpub}, ""},
    {"DeleteOtherFile", {"-delfile", "-iosfile", "/Books/notes.txt"}, "", {{"/Books/notes.txt", "n"}}},
    // The book and its entry are gone as asked; only the safety copy is missing.
    {"DeleteWithoutBackup",
     {"-delfile", "-iosfile", "/Books/00000000000000AA.pdf"},
     "",
     {{"/.put-fails", "/Books/Backup-" + std::string(8, '?') + "-Books.plist\n"}}},
    {"ShowInfo", {"-showinfo", "-showbooksize", "-logfile", "@/info.txt"}, ""},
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
    {"DeleteMissingPdf",
     {"-delfile", "-iosfile", "/Books/none.pdf"},
     "[ERROR] Failed to delete '/Books/none.pdf' file."},
    {"DeleteMissingEpub",
     {"-delfile", "-iosfile", "/Books/none.epub"},
     "[ERROR] Failed to delete '/Books/none.epub' file."},
    {"DeleteMissingOtherFile",
     {"-delfile", "-iosfile", "/Books/none.txt"},
     "[ERROR] Failed to delete '/Books/none.txt' file."},
    // A book to be deleted is moved aside to its partial name first, and removed from there.
    {"DeleteEpubThatCannotBeListed",
     {"-delfile", "-iosfile", kEpub},
     "[ERROR] Failed to delete '" + std::string(kEpub) + "' file.",
     {{"/.read-errors", std::string(kEpubAside) + "\n"}}},
    {"DeleteEpubThatStaysInPart",
     {"-delfile", "-iosfile", kEpub},
     "[ERROR] Failed to delete '" + std::string(kEpub) + "' file.",
     {{"/.delete-fails", std::string(kEpubAside) + "/OEBPS\n"}}},
    {"DeletePdfThatStays",
     {"-delfile", "-iosfile", "/Books/00000000000000AA.pdf"},
     "[ERROR] Failed to delete '/Books/00000000000000AA.pdf' file.",
     {{"/.delete-fails", "/Books/.bookferry-partial/00000000000000AA.pdf\n"}}},
    {"DeletePdfThatCannotBeMovedAside",
     {"-delfile", "-iosfile", "/Books/00000000000000AA.pdf"},
     "[ERROR] Failed to delete '/Books/00000000000000AA.pdf' file.",
     {{"/.rename-fails", "/Books/00000000000000AA.pdf\n"}}},
    {"ShowInfoIntoAMissingFolder",
     {"-showinfo", "-logfile", "@/missing/info.txt"},
     "[ERROR] Failed to write '@/missing/info.txt' file."},
    {"ShowBookSizeIntoAMissingFolder",
     {"-showbooksize", "-logfile", "@/missing/info.txt"},
     "[ERROR] Failed to write '@/missing/info.txt' file."},
    {"ListIntoAMissingFolder",
     {"-list", "-logfile", "@/missing/book.txt"},
     "[ERROR] Failed to write '@/missing/book.txt' file."},
    {"ListUnreadableCatalogue",
     {"-list"},
     "[ERROR] Failed to load '/Books/Books.plist' file.",
     {{"/.read-errors", "/Books/Books.plist\n"}}},
    {"ListUnreadableFolder", {"-list"}, "[ERROR] Failed to list '/Books' folder.", {{"/.read-errors", "/Books\n"}}},
    // Work asked of a device that is not there or cannot be used; asking only for its status or
    // its information is no work.
    {"PutPdfOnADeviceThatCannotConnect",
     {"-putfile", "-pcfile", "@/new.pdf"},
     "[ERROR] No device to work on.",
     {{"/.device-status", "3"}}},
    {"DeleteWithoutDeviceSupport",
     {"-delfile", "-iosfile", "/Books/00000000000000AA.pdf"},
     "[ERROR] No device to work on.",
     {{"/.no-device-support", ""}}},
    {"GetFromNoDevice",
     {"-getfile", "-iosfile", "/Books/00000000000000AA.pdf", "-pcfile", "@/copy.pdf"},
     "[ERROR] No device to work on.",
     {{"/.device-status", "2"}}},
    {"ListOnADeviceThatCannotConnect", {"-list"}, "[ERROR] No device to work on.", {{"/.device-status", "3"}}},
    {"PingNoDevice", {"-ping"}, "", {{"/.device-status", "2"}}},
    {"ShowInfoOfADeviceThatCannotConnect", {"-showinfo", "-logfile", "@/info.txt"}, "", {{"/.device-status", "3"}}},
    // A value cut to fit would name another file, without its extension.
    {"PcfileLongerThanItsText",
     {"-putfile", "-pcfile", "@/" + std::string(2100, 'n') + ".pdf"},
     "[ERROR] The value of -pcfile is longer than 2047 bytes."},
    {"IosfileLongerThanItsText",
     {"-delfile", "-iosfile", "/Books/" + std::string(2100, 'n') + ".pdf"},
     "[ERROR] The value of -iosfile is longer than 2047 bytes."},
    {"ListDamagedCatalogue",
     {"-list"},
     "[ERROR] Failed to load '/Books/Books.plist' file: Plist: XML unknown node type.",
     {{"/Books/Books.plist", "<html>not a catalogue</html>"}}},
    {"PutNeitherPdfNorEpub",
     {"-putfile", "-pcfile", "@/notes.txt"},
     "[ERROR] Failed to upload '@/notes.txt' file: only PDF and ePub books can be copied."},
    // A run that cannot use its plug-in ends with the plug-in's own code.
    {"PluginMissing", {"-list"}, "[ERROR] Can find '#/quaylink.so' file.", {}, -3, ""},
    {"PluginLacksAnEntryPoint",
     {"-ping"},
     "[ERROR] '#/quaylink.so' file lacks the entry point FsExecuteFile.",
     {},
     -4,
     PLUGIN_WITHOUT_EXECUTE_FILE},
    {"PluginCannotStart", {"-list"}, "[ERROR] Can find or connect to IPad properly.", {{"/.init-fails", ""}}, -5},
    {"PingWithAPluginThatCannotStart",
     {"-ping"},
     "[ERROR] Can find or connect to IPad properly.",
     {{"/.init-fails", ""}},
     -5},
};

std::string InFolder(std::string text, const std::string& folder, char mark = '@')
{
    const size_t at = text.find(mark);
    return at == std::string::npos ? text : text.replace(at, 1, folder);
}

// Today's backup name in place of the "?"s, for the rows that name it.
std::string OnToday(std::string text)
{
    const size_t at = text.find(std::string(8, '?'));
    if (at == std::string::npos)
        return text;
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    char date[16];
    std::strftime(date, sizeof date, "%Y%m%d", &today);
    return text.replace(at, 8, date);
}

class ExitCode : public testing::TestWithParam<ExitCase> { };

TEST_P(ExitCode, IsTheCodeOfTheFailureWithItsErrorLine)
{
    const ExitCase& c = GetParam();
    DeviceFixture device;
    WriteFileBytes(device.devicePath("/Books/00000000000000AA.pdf"), "old");
    MakeFolders(device.devicePath(std::string(kEpub) + "/OEBPS"));
    WriteFileBytes(device.devicePath(std::string(kEpub) + "/OEBPS/a.xhtml"), "a");
    WriteFileBytes(device.devicePath("/Books/Books.plist"), kCatalogue);
    for (const auto& [path, bytes] : c.deviceFiles)
        WriteFileBytes(device.devicePath(path), OnToday(bytes));
    WriteFileBytes(device.workDir() + "/new.pdf", "%PDF new");
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(InFolder(argument, device.workDir()));

    std::optional<ProgramCopy> copy;
    if (c.pluginOfCopy) {
        copy.emplace();
        if (!c.pluginOfCopy->empty())
            copy->InstallPlugin(*c.pluginOfCopy);
    }
    const ToolRun run = copy ? copy->Run(device, arguments) : device.Run(arguments);
    if (c.errorLine.empty()) {
        EXPECT_EQ(run.output.find("[ERROR]"), std::string::npos) << run.output;
        EXPECT_EQ(run.exitCode, 0);
    } else {
        const std::string errorLine =
            InFolder(InFolder(c.errorLine, device.workDir()), copy ? copy->folder() : "", '#');
        EXPECT_NE(("\n" + run.output).find("\n" + errorLine + "\n"), std::string::npos) << run.output;
        EXPECT_EQ(run.exitCode, c.exitCode);
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, ExitCode, testing::ValuesIn(exitCases),
                         [](const testing::TestParamInfo<ExitCase>& test) { return test.param.name; });

// A catalogue the device has but does not give fails the list, with the line the window looks
// for; what was found is still listed.
TEST(ExitCodeOfList, IsOneWhenACatalogueCannotBeCopied)
{
    DeviceFixture device;
    WriteFileBytes(device.devicePath("/Books/00000000000000AA.pdf"), "old");
    WriteFileBytes(device.devicePath("/Books/Books.plist"), kCatalogue);
    WriteFileBytes(device.devicePath("/Books/Purchases/Purchases.plist"), kCatalogue);
    WriteFileBytes(device.root() + "/.read-errors", "/Books/Purchases/Purchases.plist\n");

    const ToolRun run = device.Run({"-list"});
    EXPECT_EQ(run.output, "[OK] iOS Status: IPOD_ERR_OK\n[]\t[3]\t[/Books/00000000000000AA.pdf]\tOld\n"
                          "[ERROR] Failed to load '/Books/Purchases/Purchases.plist' file.\n");
    EXPECT_EQ(run.exitCode, 1);
}

}  // namespace
