// A run that fails, and whose taking back fails too, never parts a book from its entry for good: it
// leaves the book aside, says what the next run on the device will do with it, and the next run
// does it. The book is then listed with its entry, or gone with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "book_device.h"

namespace {

// Each row of kFaults pairs one command with control files that make the device refuse two steps:
// one the command needs, and one that would undo the failure. The test plays every row on a fresh
// device in two runs. The first must fail with the row's error line and leave one book aside. Then
// the control files go, and a plain "-list" must both repair the device and print the expected
// titles.
const std::string kPdf = "/Books/00000000000000AA.pdf";
const std::string kEpub = "/Books/00000000000000BB.epub";
const std::string kPdfAside = "/Books/.bookferry-partial/00000000000000AA.pdf";
const std::string kEpubAside = "/Books/.bookferry-partial/00000000000000BB.epub";
// The second upload of the catalogue: the one that takes a change back.
const std::string kSecondCatalogueUpload = "2 /Books/Books.plist\n";

// Sorted by byte value, so capitals come before small letters: "Keep", "PDF", "ePub", "new". Rows
// must give their titles in this order, because the test compares whole vectors.
std::vector<std::string> ListedTitles(const ToolRun& list)
{
    std::vector<std::string> titles;
    for (const BookLine& line : ParseBookLines(list.output))
        titles.push_back(line.name);
    std::sort(titles.begin(), titles.end());
    return titles;
}

struct DoubleFault {
    const char* behaviour;
    std::vector<std::string> arguments;  // "@" stands for the run's working folder
    // Maps a control file's name in the device root to its contents, in force for the first run
    // alone.
    std::map<std::string, std::string> controlFiles;
    std::string errorLine;  // "@" as in the arguments
    std::vector<std::string> listedAfterNextRun;
};

// Where the entry stands after the first run decides the ending. In rows one and two it is out and
// the upload that would restore it is refused, so the book goes. In row three it went back, and in
// row four it never left, so the book is named again. In the upload rows it went in and cannot be
// taken out, so the new book stays. Where a rename is refused in a deletion, the path given is the
// one aside, so the first move out of /Books still works.
const DoubleFault kFaults[] = {
    {"a PDF that cannot be removed, whose entry cannot go back",
     {"-delfile", "-iosfile", kPdf},
     {{".delete-fails", kPdfAside + "\n"}, {".nth-put-fails", kSecondCatalogueUpload}},
     "[ERROR] Failed to delete '" + kPdf +
         "' file, nor could its entry be put back: the next run on the device "
         "removes it.",
     {"Keep", "ePub"}},
    {"an ePub removed in part, whose entry cannot go back",
     {"-delfile", "-iosfile", kEpub},
     {{".delete-fails", kEpubAside + "/OEBPS/b.xhtml\n"}, {".nth-put-fails", kSecondCatalogueUpload}},
     "[ERROR] Failed to delete '" + kEpub +
         "' file, nor could its entry be put back: the next run on the device "
         "removes it.",
     {"Keep", "PDF"}},
    {"a PDF that cannot be removed, whose entry went back but which cannot take its name",
     {"-delfile", "-iosfile", kPdf},
     {{".delete-fails", kPdfAside + "\n"}, {".rename-fails", kPdfAside + "\n"}},
     "[ERROR] Failed to delete '" + kPdf +
         "' file, nor could it take its name again: the next run on the device "
         "names it again.",
     {"Keep", "PDF", "ePub"}},
    {"a PDF whose entry cannot be taken out, and which cannot take its name",
     {"-delfile", "-iosfile", kPdf},
     {{".put-fails", "/Books/Books.plist\n"}, {".rename-fails", kPdfAside + "\n"}},
     "[ERROR] Failed to delete '" + kPdf +
         "' file, nor could it take its name again: the next run on the device "
         "sets it right.",
     {"Keep", "PDF", "ePub"}},
    {"an uploaded PDF that cannot take its name, whose entry cannot be taken out",
     {"-putfile", "-pcfile", "@/new.pdf"},
     {{".rename-fails", "/Books/.bookferry-partial/*.pdf\n"}, {".nth-put-fails", kSecondCatalogueUpload}},
     "[ERROR] Failed to upload '@/new.pdf' file, nor could its entry be taken out: the next run on the device "
     "gives the book its name.",
     {"Keep", "PDF", "ePub", "new"}},
    {"an uploaded ePub that cannot take its name, whose entry cannot be taken out",
     {"-putfile", "-pcfile", "@/new.epub"},
     {{".rename-fails", "/Books/.bookferry-partial/*.epub\n"}, {".nth-put-fails", kSecondCatalogueUpload}},
     "[ERROR] Failed to upload '@/new.epub' file, nor could its entry be taken out: the next run on the device "
     "gives the book its name.",
     {"Keep", "PDF", "ePub", "new"}},
};

// Replaces the first "@" and no later one: "@/new.pdf" with the folder "/tmp/w" gives
// "/tmp/w/new.pdf". Text without one comes back unchanged.
std::string InFolder(std::string text, const std::string& folder)
{
    const size_t at = text.find('@');
    return at == std::string::npos ? text : text.replace(at, 1, folder);
}

TEST(DoubleFaults, LeaveTheBookAsideForTheNextRunToSetRight)
{
    for (const DoubleFault& row : kFaults) {
        SCOPED_TRACE(row.behaviour);
        DeviceFixture device;
        PutThreeBooks(device);
        WriteFileBytes(device.workDir() + "/new.pdf", "%PDF new");
        MakeEpub(device.workDir() + "/new.epub", {{"mimetype", "application/epub+zip"}, {"OEBPS/a.xhtml", "a"}});
        for (const auto& [name, lines] : row.controlFiles)
            WriteFileBytes(device.root() + "/" + name, lines);
        std::vector<std::string> arguments;
        for (const std::string& argument : row.arguments)
            arguments.push_back(InFolder(argument, device.workDir()));

        const ToolRun run = device.Run(arguments);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_TRUE(HasLine(run.output, InFolder(row.errorLine, device.workDir()))) << run.output;
        // The book waits aside, neither under its name nor gone.
        EXPECT_EQ(PartialBookNames(device, "/Books").size(), 1u);
        // The third argument is a device path in the deletion rows; in the upload rows it is a
        // local file.
        if (row.arguments[0] == "-delfile") {
            EXPECT_FALSE(FileExists(device.devicePath(row.arguments[2])));
        }

        // This has to come before the second run: a rename that was still refused, for example,
        // would keep that run from giving the book its name.
        for (const auto& [name, lines] : row.controlFiles)
            std::remove((device.root() + "/" + name).c_str());
        const ToolRun next = device.Run({"-list"});
        EXPECT_EQ(next.exitCode, 0) << next.output;
        EXPECT_EQ(ListedTitles(next), row.listedAfterNextRun) << next.output;
        EXPECT_EQ(EntriesWithoutBooks(device), std::vector<std::string>{});
        EXPECT_EQ(PartialBookNames(device, "/Books"), std::vector<std::string>{});
        // The expected count is one below the titles: "Keep", "PDF", "ePub" and "new" mean three
        // names.
        EXPECT_EQ(NewBookNames(device, "/Books").size(), row.listedAfterNextRun.size() - 1);
    }
}

}  // namespace
