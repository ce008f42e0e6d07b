// A catalogue copy that cannot be written whole on the computer (a full disk, stood for by a
// file-size limit on the run) is never uploaded: the run says so and the device stays as it was.
#include <gtest/gtest.h>

#include <cstdio>

#include "book_device.h"
#include "plist/plist_load.h"
#include "plist/plist_xml_writer.h"

namespace {

const char kOldBook[] = "0000000000000001.pdf";
const char kOldEpub[] = "0000000000000002.epub";

// A catalogue written without indentation, as the device keeps its own (a binary one is smaller
// still): the tab-indented copy the run writes of it is larger.
std::string CompactCatalogue(int books)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Books</key><array>";
    for (int i = 1; i <= books; ++i) {
        char identifier[17];
        snprintf(identifier, sizeof identifier, "%016X", i);
        const std::string path = std::string(identifier) + (i == 2 ? ".epub" : ".pdf");
        xml += "<dict><key>Name</key><string>Book " + std::to_string(i) + "</string><key>Path</key><string>" + path +
               "</string><key>Persistent ID</key><string>" + identifier +
               "</string><key>PlaylistID</key><integer>0</integer><key>isSample</key><false/></dict>";
    }
    return xml + "</array></dict></plist>";
}

// The size of the file the run would write of that catalogue.
size_t WrittenSize(const std::string& compact)
{
    TempFolder folder;
    WriteFileBytes(folder / "compact.plist", compact);
    PlistDict catalogue;
    LoadPlistFile(folder / "compact.plist", catalogue);
    EXPECT_TRUE(SavePlistXml(folder / "written.plist", catalogue));
    return ReadFileBytes(folder / "written.plist").size();
}

// "[ERROR] Failed to write '<file>' file." naming a file of the run's temporary folder.
bool NamesUnwrittenTempFile(const std::string& output, const std::string& tempDir)
{
    const std::string head = "[ERROR] Failed to write '" + tempDir + "/";
    const std::string tail = ".plist' file.";
    for (const std::string& line : TextLines(output))
        if (line.rfind(head, 0) == 0 && line.size() > head.size() + tail.size() &&
            line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    return false;
}

enum class Limit {
    BetweenDeviceAndWrittenCatalogue,  // the download fits, the written copy does not
    BelowDeviceCatalogue,              // not even the download fits
    BelowEmptyTemplate,                // the device has no catalogue; the template does not fit
};

struct WriteCase {
    const char* behaviour;
    Limit limit;
    std::vector<std::string> arguments;  // "@" stands for the local folder
    std::vector<std::string> lines;      // printed besides the write failure
};

TEST(CatalogueWrite, CopyThatCannotBeWrittenWholeChangesNothingOnTheDevice)
{
    const std::string compact = CompactCatalogue(400);
    const size_t written = WrittenSize(compact);
    ASSERT_LT(compact.size() + 2000, written);
    const std::string loadFailure = "[ERROR] Failed to load '/Books/Books.plist' file.";

    const WriteCase cases[] = {
        {"a PDF upload", Limit::BetweenDeviceAndWrittenCatalogue, {"-putfile", "-pcfile", "@/new.pdf"}, {}},
        {"an ePub upload takes its copied folder back",
         Limit::BetweenDeviceAndWrittenCatalogue,
         {"-putfile", "-pcfile", "@/new.epub"},
         {}},
        {"a PDF deletion keeps the book",
         Limit::BetweenDeviceAndWrittenCatalogue,
         {"-delfile", "-iosfile", std::string("/Books/") + kOldBook},
         {std::string("Delete IOS File: '/Books/") + kOldBook + "', return 0"}},
        {"an ePub deletion keeps the book",
         Limit::BetweenDeviceAndWrittenCatalogue,
         {"-delfile", "-iosfile", std::string("/Books/") + kOldEpub},
         {std::string("Delete IOS File: '/Books/") + kOldEpub + "', return 0, deleted 0 files."}},
        {"a PDF upload whose catalogue cannot be downloaded",
         Limit::BelowDeviceCatalogue,
         {"-putfile", "-pcfile", "@/new.pdf"},
         {loadFailure}},
        {"a deletion whose catalogue cannot be downloaded keeps the book",
         Limit::BelowDeviceCatalogue,
         {"-delfile", "-iosfile", std::string("/Books/") + kOldBook},
         {loadFailure, std::string("Delete IOS File: '/Books/") + kOldBook + "', return 0"}},
        {"a first upload whose empty template cannot be written",
         Limit::BelowEmptyTemplate,
         {"-putfile", "-pcfile", "@/new.pdf"},
         {loadFailure}},
    };
    for (const WriteCase& row : cases) {
        SCOPED_TRACE(row.behaviour);
        DeviceFixture device;
        TempFolder local;
        WriteFileBytes(local / "new.pdf", "%PDF new");
        MakeEpub(local / "new.epub", {{"mimetype", "application/epub+zip"}, {"OEBPS/a.xhtml", "a"}});
        WriteFileBytes(device.devicePath(std::string("/Books/") + kOldBook), "old book");
        MakeFolders(device.devicePath(std::string("/Books/") + kOldEpub + "/OEBPS"));
        WriteFileBytes(device.devicePath(std::string("/Books/") + kOldEpub + "/OEBPS/a.xhtml"), "a");
        // The run must still write the device's information, whose serial number names its lock:
        // short values let it fit where the template does not.
        long long limit = 200;
        WriteFileBytes(device.root() + "/.device-info",
                       "UniqueDeviceID=1\nProductType=i\nProductVersion=1\nDeviceClass=i\nDeviceName=d\n"
                       "SerialNumber=" +
                           UniqueSerial("write") + "\nCPUArchitecture=a\nTotalCapacity=1\nFreeSpace=1\n");
        if (row.limit != Limit::BelowEmptyTemplate) {
            WriteFileBytes(device.devicePath("/Books/Books.plist"), compact);
            limit = row.limit == Limit::BelowDeviceCatalogue ? compact.size() / 2 : (compact.size() + written) / 2;
        }
        std::vector<std::string> arguments = row.arguments;
        for (std::string& argument : arguments)
            if (argument[0] == '@')
                argument = local.path() + argument.substr(1);
        const auto before = TreeSnapshot(device.root());

        const ToolRun run = device.Run(arguments, {}, limit);
        EXPECT_TRUE(NamesUnwrittenTempFile(run.output, device.tempDir())) << run.output;
        for (const std::string& line : row.lines)
            EXPECT_TRUE(HasLine(run.output, line)) << line << "\n" << run.output;
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(TreeSnapshot(device.root()), before);
    }
}

}  // namespace
