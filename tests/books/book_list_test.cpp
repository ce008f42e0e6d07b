/*
 * Runs the list command against a temporary device and compares what it prints, and what it writes
 * to its log file, with the books put there beforehand. FillDevice writes book files and two
 * catalogues, and BookListTest does so before each of its tests; BooksBlock and purchasesBlock
 * hold the lines that must come back. Output is parsed into BookLine values and sorted on both
 * sides where the order within a block is open. Tests that need other contents build a
 * DeviceFixture of their own. Files and catalogues must be in place before Run, since the listing
 * joins the two.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "book_device.h"

namespace {

// Goes both into the catalogue and into the expected line, so its bytes beyond ASCII must come
// through the listing unchanged.
const std::string kUtf8Name = "\xC3\x89t\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87";

// Takes a device path and makes its parent folders on the host first, so a file deep in a book,
// such as /Books/BBBB.epub/OEBPS/chapter.xhtml, needs one call.
void Put(const DeviceFixture& device, const std::string& devicePath, const std::string& bytes)
{
    MakeFolders(std::filesystem::path(device.devicePath(devicePath)).parent_path().string());
    WriteFileBytes(device.devicePath(devicePath), bytes);
}

// A device whose /Books holds one book of each kind the list must handle, and whose
// Purchases hold one more.
void FillDevice(const DeviceFixture& device)
{
    Put(device, "/Books/AAAA.pdf", std::string(1234, 'a'));
    // The two files of this book add up to 20 + 280 = 300 bytes, the size BooksBlock is given when
    // ePub sizes are asked for.
    Put(device, "/Books/BBBB.epub/mimetype", std::string(20, 'm'));
    Put(device, "/Books/BBBB.epub/OEBPS/chapter.xhtml", std::string(280, 'c'));
    // An empty file is still a book: it lists with size 0, unlike GONE.pdf below, which has an
    // entry but no file and gets no line.
    Put(device, "/Books/CCCC.pdf", "");
    Put(device, "/Books/NOID.pdf", "12345");
    Put(device, "/Books/BIGG.pdf", "");
    // Stretches the empty file without writing its bytes. 5,000,000,000 lies beyond the 32-bit
    // limit of 4,294,967,295, so a size cut to 32 bits would show as 705,032,704.
    std::filesystem::resize_file(device.devicePath("/Books/BIGG.pdf"), 5000000000);
    // Two entries below name this one file. Only the first of them, with identifier DUP1, is
    // expected in the list.
    Put(device, "/Books/DUPL.pdf", "dup");
    Put(device, "/Books/UTF8.pdf", "utf");
    Put(device, "/Books/NONM.pdf", "no name");
    // On the device but in no catalogue, so it must not be listed.
    Put(device, "/Books/stray.pdf", "no entry");
    // An entry with a path but no name. Its file exists, yet no line is expected for it.
    PlistDict nameless;
    nameless["Path"] = std::string("NONM.pdf");
    // Ten entries give seven lines: Second repeats a path, Gone has no file and the last has no
    // name. A change here must be matched in BooksBlock and in the line counts of the tests.
    SaveDeviceCatalog(
        device, "/Books/Books.plist",
        CatalogOf({BookEntryOf("Alpha", "AAAA.pdf", "AAAA"), BookEntryOf("Sea Tales", "BBBB.epub", "BBBB"),
                   BookEntryOf("Zero", "CCCC.pdf", "CCCC"), BookEntryOf("No Id", "NOID.pdf", ""),
                   BookEntryOf("Big", "BIGG.pdf", "BIGG"), BookEntryOf("First", "DUPL.pdf", "DUP1"),
                   BookEntryOf("Second", "DUPL.pdf", "DUP2"), BookEntryOf(kUtf8Name, "UTF8.pdf", "UTF8"),
                   BookEntryOf("Gone", "GONE.pdf", "GONE"), nameless}));
    Put(device, "/Books/Purchases/PPPP.pdf", std::string(10, 'p'));
    SaveDeviceCatalog(device, "/Books/Purchases/Purchases.plist",
                      CatalogOf({BookEntryOf("Bought", "PPPP.pdf", "PPPP")}));
}

// GoogleTest builds a new object for each test, so each one starts from a freshly filled device
// and may change it freely.
class BookListTest : public testing::Test {
protected:
    void SetUp() override { FillDevice(device); }

    // The expected lines of /Books/Books.plist. Only the ePub's size depends on the options: "300"
    // with -listepubsize and "0" without. A book without an identifier keeps its line, with the
    // first field empty.
    std::vector<BookLine> BooksBlock(const std::string& epubSize) const
    {
        return {{"AAAA", "1,234", "/Books/AAAA.pdf", "Alpha"},
                {"BBBB", epubSize, "/Books/BBBB.epub", "Sea Tales"},
                {"CCCC", "0", "/Books/CCCC.pdf", "Zero"},
                {"", "5", "/Books/NOID.pdf", "No Id"},
                {"BIGG", "5,000,000,000", "/Books/BIGG.pdf", "Big"},
                {"DUP1", "3", "/Books/DUPL.pdf", "First"},
                {"UTF8", "3", "/Books/UTF8.pdf", kUtf8Name}};
    }

    // Kept apart from the other block because its place is fixed: it is compared with the last
    // line, unsorted.
    const std::vector<BookLine> purchasesBlock{{"PPPP", "10", "/Books/Purchases/PPPP.pdf", "Bought"}};
    DeviceFixture device;
};

// Within a block the plug-in's order counts, which the test does not fix.
std::vector<BookLine> Sorted(std::vector<BookLine> lines)
{
    // Works on its own copy, so the caller's lines keep the order in which they were listed.
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(BookListTest, ListsBooksThenPurchasesToConsoleAndListFile)
{
    const std::string listFile = device.workDir() + "/book.txt";
    const ToolRun run = device.Run({"-list", "-listepubsize", "-logfile", listFile});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::string listed = ReadFileBytes(listFile);
    const std::vector<BookLine> lines = ParseBookLines(listed);
    // Seven books and one purchase. Stopping here on a wrong count also protects the steps below,
    // which take the last line and the last two bytes without checking for an empty list.
    ASSERT_EQ(lines.size(), 8u) << listed;
    // Leaves the purchase out of the sorting, as a sorted whole would hide a purchase listed among
    // the books.
    const std::vector<BookLine> books(lines.begin(), lines.end() - 1);
    EXPECT_EQ(Sorted(books), Sorted(BooksBlock("300")));
    EXPECT_EQ(lines.back(), purchasesBlock[0]);

    // Every line of the file ends in CR LF, and the console shows the same lines in the same order.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 8);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\r'), 8);
    EXPECT_EQ(listed.substr(listed.size() - 2), "\r\n");
    // Compared unsorted, because console and file must agree in order as well as in content.
    EXPECT_EQ(ParseBookLines(run.output), lines);
    EXPECT_EQ(run.output.find("[ERROR]"), std::string::npos);
}

// The list file of a well-filled device takes more than one write; no line is lost or moved.
TEST(BookListFile, HoldsEveryLineOfALongListInConsoleOrder)
{
    DeviceFixture device;
    PlistArray books;
    for (int i = 0; i < 1500; ++i) {
        // Starting at 100000 keeps the identifiers equally long, from ID100000 to ID101499, and no
        // two alike.
        const std::string identifier = "ID" + std::to_string(100000 + i);
        WriteFileBytes(device.devicePath("/Books/" + identifier + ".pdf"), "%PDF");
        // The fixed part of the title has 37 characters and the device path 19, so 1500 lines hold
        // at least 84,000 bytes.
        books.push_back(
            BookEntryOf("A title long enough to fill the line " + std::to_string(i), identifier + ".pdf", identifier));
    }
    SaveDeviceCatalog(device, "/Books/Books.plist", CatalogOf(books));
    const std::string listFile = device.workDir() + "/book.txt";
    const ToolRun run = device.Run({"-list", "-logfile", listFile});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::string listed = ReadFileBytes(listFile);
    EXPECT_EQ(ParseBookLines(listed).size(), 1500u);
    // No sorting here: a block of lines written twice, dropped or out of turn makes the two lists
    // differ.
    EXPECT_EQ(ParseBookLines(listed), ParseBookLines(run.output));
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\r'), 1500);
}

TEST_F(BookListTest, EpubFolderListsAsZeroWithoutEpubSizes)
{
    const ToolRun run = device.Run({"-list"});
    const std::vector<BookLine> lines = ParseBookLines(run.output);
    ASSERT_EQ(lines.size(), 8u) << run.output;
    // Without -listepubsize the ePub keeps its line, but its 300 bytes are not counted.
    EXPECT_EQ(Sorted({lines.begin(), lines.end() - 1}), Sorted(BooksBlock("0")));
}

// An ePub book's size counts every file at every depth of its folder once, whatever order the
// folders are walked in; empty folders add nothing, and a folder that cannot be listed adds nothing
// while the rest of the book still counts.
TEST(BookListEpubSizes, CountEveryFileBelowTheBookFolder)
{
    // One book and the size its line must show, written as the list prints it, with commas between
    // thousands.
    struct SizeCase {
        const char* book;
        std::map<std::string, size_t> files;  // path in the book -> size
        std::vector<std::string> emptyFolders;
        const char* size;
    };
    // The file sizes of NEST.epub each fill a different decimal place: 20 + 100 + 1000 + 10000 +
    // 200000 = 211,120. A file missed or counted twice therefore shows in its own digit. LOST.epub
    // gives 20 + 100 = 120, without the 5000 bytes in the folder that cannot be listed.
    const SizeCase cases[] = {
        {"FLAT.epub", {{"mimetype", 20}, {"content.opf", 300}}, {}, "320"},
        {"NEST.epub",
         {{"mimetype", 20},
          {"OEBPS/a.xhtml", 100},
          {"OEBPS/Text/b.xhtml", 1000},
          {"OEBPS/Text/Deep/Deeper/c.xhtml", 10000},
          {"OEBPS/Text/z.xhtml", 200000}},
         {"META-INF", "OEBPS/Images", "OEBPS/Styles/Empty"},
         "211,120"},
        {"EMPT.epub", {}, {"OEBPS/Text"}, "0"},
        {"LOST.epub", {{"mimetype", 20}, {"OEBPS/a.xhtml", 100}, {"OEBPS/Lost/b.xhtml", 5000}}, {}, "120"},
    };
    DeviceFixture device;
    PlistArray books;
    std::vector<BookLine> expected;
    for (const SizeCase& row : cases) {
        const std::string folder = std::string("/Books/") + row.book;
        MakeFolders(device.devicePath(folder));
        for (const auto& [path, size] : row.files)
            Put(device, folder + "/" + path, std::string(size, 'x'));
        for (const std::string& path : row.emptyFolders)
            MakeFolders(device.devicePath(folder + "/" + path));
        // The first four characters of the folder name, such as FLAT from FLAT.epub, serve as both
        // title and identifier.
        const std::string identifier = std::string(row.book, 4);
        books.push_back(BookEntryOf(identifier, row.book, identifier));
        expected.push_back({identifier, row.size, folder, identifier});
    }
    // Names the folder whose listing is to fail. The file below it does exist, so counting it
    // would give 5,120 instead of 120.
    WriteFileBytes(device.devicePath("/.read-errors"), "/Books/LOST.epub/OEBPS/Lost\n");
    SaveDeviceCatalog(device, "/Books/Books.plist", CatalogOf(books));

    const ToolRun run = device.Run({"-list", "-listepubsize"});
    // A folder that cannot be listed leaves the exit code at 0.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Sorted(ParseBookLines(run.output)), Sorted(expected)) << run.output;
}

TEST_F(BookListTest, MissingCatalogueAddsNoBlock)
{
    // Which catalogue to remove, how many lines remain and the folder that the first of them must
    // lie in.
    struct MissingCase {
        const char* catalog;
        size_t lineCount;
        const char* firstFolder;
    };
    const MissingCase cases[] = {
        {"/Books/Purchases/Purchases.plist", 7, "/Books/"},
        {"/Books/Books.plist", 1, "/Books/Purchases/"},
    };
    for (const MissingCase& row : cases) {
        // Each row removes a catalogue, so it needs a full device of its own; the fixture's device
        // would lack the first row's catalogue in the second.
        DeviceFixture fresh;
        FillDevice(fresh);
        std::filesystem::remove(fresh.devicePath(row.catalog));
        const std::string listFile = fresh.workDir() + "/book.txt";
        const ToolRun run = fresh.Run({"-list", "-logfile", listFile});
        const std::vector<BookLine> lines = ParseBookLines(ReadFileBytes(listFile));
        // Also makes sure that there is a first line to look at below. The count matters for the
        // first row, since the prefix /Books/ would match a purchase too.
        ASSERT_EQ(lines.size(), row.lineCount) << row.catalog << "\n" << run.output;
        EXPECT_EQ(lines.front().devicePath.rfind(row.firstFolder, 0), 0u) << row.catalog;
        // A missing catalogue is an ordinary state of the device, not an error to report.
        EXPECT_EQ(run.output.find("[ERROR]"), std::string::npos) << run.output;
    }
}

}  // namespace

namespace {

// Texts a catalogue or a device file name may hold cannot add a line, a field or a failure:
// every control character is shown as a blank, no line reads as an error line, and the exit code
// follows the run's own errors. Split at its three tabs, as the window reads it, each line names
// its own book, whatever "]" its texts hold.
TEST(ForgedNames, EachBookIsExactlyOneLine)
{
    struct Forgery {
        const char* behaviour;
        std::string name;        // the entry's "Name"
        std::string identifier;  // its "Persistent ID"
        std::string fileName;    // the book's device file name, its "Path"
        BookLine line;           // what the list shows
    };
    // An identifier starting with ERROR gets a blank after that word, so its line cannot open with
    // the error mark. The two bytes C2 85 are one control character and turn into one blank, not
    // two. The split literals are needed because a hex escape swallows any hex digits that follow:
    // "\x7F" directly before "d" would read as one larger escape. Brackets inside a text stay as
    // they are.
    const Forgery forgeries[] = {
        {"a name with a line feed and a book line of its own",
         "x\n[FAKE0000FAKE0000]\t[1]\t[/Books/FAKE.pdf]\tInjected", "AAAA", "AAAA.pdf",
         {"AAAA", "4", "/Books/AAAA.pdf", "x [FAKE0000FAKE0000] [1] [/Books/FAKE.pdf] Injected"}},
        {"a name with an error line", "\n[ERROR] forged", "BBBB", "BBBB.pdf",
         {"BBBB", "4", "/Books/BBBB.pdf", " [ERROR] forged"}},
        {"an identifier that reads as an error mark", "Fine", "ERROR", "CCCC.pdf",
         {"ERROR ", "4", "/Books/CCCC.pdf", "Fine"}},
        {"an identifier that reads as an error line", "Fine too", "ERROR] x", "CCCD.pdf",
         {"ERROR ] x", "4", "/Books/CCCD.pdf", "Fine too"}},
        {"a device file name with a line feed", "Split", "DDDD", "DD\nDD.pdf",
         {"DDDD", "4", "/Books/DD DD.pdf", "Split"}},
        {"carriage returns, tabs, DEL and a C1 next line", "a\rb\tc\x7F" "d\xC2\x85" "e", "E\tE", "EEEE.pdf",
         {"E E", "4", "/Books/EEEE.pdf", "a b c d e"}},
        {"an identifier that forges the fields of another book", "Forger",
         "AAAA] [999,999,999] [/Books/VICTIM0000000000.pdf", "FFFF.pdf",
         {"AAAA] [999,999,999] [/Books/VICTIM0000000000.pdf", "4", "/Books/FFFF.pdf", "Forger"}},
        {"an identifier with a single bracket", "Hidden", "GG]GG", "GGGG.pdf",
         {"GG]GG", "4", "/Books/GGGG.pdf", "Hidden"}},
        {"a name with brackets", "]\t[x]", "HHHH", "HHHH.pdf", {"HHHH", "4", "/Books/HHHH.pdf", "] [x]"}},
    };
    DeviceFixture device;
    // A real book that one forged identifier names. Its own line must still show its true size of
    // 6 bytes.
    WriteFileBytes(device.devicePath("/Books/VICTIM0000000000.pdf"), "victim");
    PlistArray books = {BookEntryOf("Victim", "VICTIM0000000000.pdf", "VICTIM")};
    std::vector<BookLine> expected = {{"VICTIM", "6", "/Books/VICTIM0000000000.pdf", "Victim"}};
    for (const Forgery& forgery : forgeries) {
        // Four bytes for each forged book, which is where the "4" in the expected lines comes
        // from.
        WriteFileBytes(device.devicePath("/Books/" + forgery.fileName), "book");
        books.push_back(BookEntryOf(forgery.name, forgery.fileName, forgery.identifier));
        expected.push_back(forgery.line);
    }
    SaveDeviceCatalog(device, "/Books/Books.plist", CatalogOf(books));
    const std::string listFile = device.workDir() + "/book.txt";

    const ToolRun run = device.Run({"-list", "-logfile", listFile});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> lines = TextLines(run.output);
    // Ten books, the victim and nine forgeries, plus one console line that is no book. A line feed
    // let through from a text would raise the count.
    ASSERT_EQ(lines.size(), 1 + expected.size()) << run.output;
    for (const std::string& line : lines)
        EXPECT_NE(line.rfind("[ERROR]", 0), 0u) << line;
    std::vector<BookLine> listed = ParseBookLines(run.output);
    std::vector<BookLine> logged = ParseBookLines(ReadFileBytes(listFile));
    std::sort(listed.begin(), listed.end());
    std::sort(logged.begin(), logged.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(logged, expected);

    std::set<std::string> paths;
    // Splits the raw lines at tabs instead of using ParseBookLines, so the field layout itself is
    // checked.
    for (const std::string& line : TextLines(ReadFileBytes(listFile))) {
        const std::vector<std::string> fields = SplitAtTabs(line);
        // A tab left inside a text would give a fifth field; fewer than three would make the next
        // checks read past the end.
        ASSERT_EQ(fields.size(), 4u) << line;
        EXPECT_EQ(fields[2].front(), '[') << line;
        EXPECT_EQ(fields[2].back(), ']') << line;
        // Drops only the outer brackets of the field.
        paths.insert(fields[2].substr(1, fields[2].size() - 2));
    }
    std::set<std::string> expectedPaths;
    for (const BookLine& line : expected)
        expectedPaths.insert(line.devicePath);
    EXPECT_EQ(paths, expectedPaths) << "every book once, each line with its own path";
}

}  // namespace
