/*
 * Runs the bookferry program with -getfile against a folder that plays the device, and checks what
 * it prints, what it returns and what it leaves on disk. A test puts books under
 * fixture.devicePath, runs the program with a target in fixture.workDir, then compares the target
 * with the source or lists the work folder for strays. A PDF is a single file copied as it is,
 * while an ePub is a folder on the device that arrives as one zip archive. The ePub tests also
 * expect the temporary folder to be empty afterwards, whether the download worked or not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "tool_run.h"
#include "zip_archives.h"

namespace {

// A shell would expand $HOME, run `id` and act on the quotes, so the name checks that paths travel
// as plain data. It has no extension, as the tests append .pdf, .epub or .xhtml. The backslashes
// belong to the C++ literal and not to the name, which matters where a test uses backslashes as
// separators.
const std::string oddName = "My 'Book' \"$HOME\" `id`; \xc3\xa9\xc3\x9f\xe4\xb8\xad\xe6\x96\x87";

bool Holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The run's private temporary folder is gone, work folder and all.
void ExpectNoWorkFilesLeft(const DeviceFixture& fixture)
{
    EXPECT_EQ(FolderNames(fixture.tempDir()), std::vector<std::string>{});
}

TEST(GetFile, CopiesAPdfByteForByte)
{
    DeviceFixture fixture;
    std::string book(300000, '\0');
    // 7 is odd, so i * 7 modulo 256 passes through all 256 byte values before it repeats: index 37
    // gives 259, stored as 3. Zeros, line ends and bytes above 127 would show up a copy done as
    // text.
    for (size_t i = 0; i < book.size(); ++i)
        book[i] = static_cast<char>(i * 7);
    WriteFileBytes(fixture.devicePath("/Books/" + oddName + ".pdf"), book);

    // Both spellings name the same device file, so backslashes must be taken as separators. The
    // target differs by `what`, because a target that exists is refused.
    const struct {
        const char* what;
        std::string iosfile;
    } spellings[] = {{"slashes", "/Books/" + oddName + ".pdf"}, {"backslashes", "\\Books\\" + oddName + ".pdf"}};
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(spelling.what);
        const std::string target = fixture.workDir() + "/" + oddName + " " + spelling.what + ".pdf";
        const ToolRun run = fixture.Run({"-getfile", "-iosfile", spelling.iosfile, "-pcfile", target});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_FALSE(Holds(run.output, "[ERROR]")) << run.output;
        EXPECT_EQ(ReadFileBytes(target), book);
    }
}

TEST(GetFile, RefusesAPathThatIsNotFull)
{
    DeviceFixture fixture;
    // The file is there on the device, so the refusal comes from the missing leading slash and not
    // from a failed search.
    WriteFileBytes(fixture.devicePath("/Books/a.pdf"), "%PDF");
    const ToolRun run = fixture.Run({"-getfile", "-iosfile", "Books/a.pdf", "-pcfile", "a.pdf"});
    EXPECT_TRUE(Holds(run.output, "[ERROR] You must pass a full path for file downloading.\n")) << run.output;
    EXPECT_EQ(FolderNames(fixture.workDir()), std::vector<std::string>{});
}

// A PDF download that fails must say so, also when a file of that name was there already.
TEST(GetFile, ReportsAPdfThatCannotBeHad)
{
    DeviceFixture fixture;
    WriteFileBytes(fixture.workDir() + "/secret.pdf", "not for the device");
    // The link's destination is an existing file outside the device folder, so a download that
    // followed the link would find something to copy.
    ASSERT_EQ(symlink((fixture.workDir() + "/secret.pdf").c_str(), fixture.devicePath("/Books/link.pdf").c_str()), 0);
    // Needed to spell a path that goes up from the device root and down again into the work
    // folder, which reaches secret.pdf if the two folders are neighbours. With a real file at the
    // end of it, a refusal cannot be mistaken for a missing file.
    const std::string workName = std::filesystem::path(fixture.workDir()).filename().string();

    const struct {
        const char* what;
        std::string iosfile;
        std::string target;
        bool targetWasThere;
    } rows[] = {
        {"missing on the device", "/Books/none.pdf", "none.pdf", false},
        {"missing, old local file", "/Books/none.pdf", "old.pdf", true},
        {"climbing out of the device", "/../" + workName + "/secret.pdf", "climb.pdf", false},
        {"a link leading out", "/Books/link.pdf", "link.pdf", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string target = fixture.workDir() + "/" + row.target;
        if (row.targetWasThere)
            WriteFileBytes(target, "old");
        const ToolRun run = fixture.Run({"-debug", "-getfile", "-iosfile", row.iosfile, "-pcfile", target});
        // An old file refuses the download before the device is asked.
        EXPECT_TRUE(Holds(run.output, "[ERROR] Failed to download '" + row.iosfile +
                                          (row.targetWasThere ? "' file: '" : "' file, ErrorCode = ")))
            << run.output;
        if (row.targetWasThere)
            EXPECT_EQ(ReadFileBytes(target), "old");
        else
            EXPECT_FALSE(FileExists(target));
    }
}

// One sub-folder with two files: two copy lines counted 0 and 1, three entries in all.
TEST(GetFile, PacksAnEpubWithTheFilesAtTheTop)
{
    DeviceFixture fixture;
    MakeFolders(fixture.devicePath("/Books/0123456789ABCDEF.epub/OEBPS"));
    WriteFileBytes(fixture.devicePath("/Books/0123456789ABCDEF.epub/OEBPS/a.xhtml"), "<a/>");
    WriteFileBytes(fixture.devicePath("/Books/0123456789ABCDEF.epub/OEBPS/b.xhtml"), "<b/>");
    const std::string target = fixture.workDir() + "/Book.epub";

    const ToolRun run = fixture.Run({"-getfile", "-iosfile", "/Books/0123456789ABCDEF.epub", "-pcfile", target});

    // The test does not rely on the order in which the device lists a folder: the expected lines
    // stop at the folder and do not say which of a.xhtml and b.xhtml comes first.
    EXPECT_TRUE(Holds(run.output, "[0] GetIOSFile: '/Books/0123456789ABCDEF.epub/OEBPS/")) << run.output;
    EXPECT_TRUE(Holds(run.output, "[1] GetIOSFile: '/Books/0123456789ABCDEF.epub/OEBPS/")) << run.output;
    EXPECT_FALSE(Holds(run.output, "[2] GetIOSFile")) << run.output;
    EXPECT_TRUE(Holds(run.output, "', return 0\n")) << run.output;
    EXPECT_TRUE(Holds(run.output, "[Download File] \"/Books/0123456789ABCDEF.epub\" = \"" + target +
                                      "\", Download 3 files from IOS\n"))
        << run.output;
    EXPECT_FALSE(Holds(run.output, "[ERROR]")) << run.output;
    // Names start inside the book folder: "OEBPS/", not "0123456789ABCDEF.epub/OEBPS/". The folder
    // has an entry of its own, with empty contents.
    const std::map<std::string, std::string> expected = {{"OEBPS/", ""},
                                                         {"OEBPS/a.xhtml", "<a/>"},
                                                         {"OEBPS/b.xhtml", "<b/>"}};
    EXPECT_EQ(ReadZip(target), expected);
    EXPECT_FALSE(FileExists(target + ".zip"));
    ExpectNoWorkFilesLeft(fixture);
}

// Odd characters appear in the book folder, in a chapter and in the local target at once, so
// listing, copying and packing all have to keep them.
TEST(GetFile, PacksAnEpubWithOddNames)
{
    DeviceFixture fixture;
    const std::string book = "/Books/" + oddName + ".epub";
    MakeFolders(fixture.devicePath(book + "/META-INF"));
    WriteFileBytes(fixture.devicePath(book + "/mimetype"), "application/epub+zip");
    WriteFileBytes(fixture.devicePath(book + "/META-INF/container.xml"), "<container/>");
    WriteFileBytes(fixture.devicePath(book + "/" + oddName + ".xhtml"), "<odd/>");
    const std::string target = fixture.workDir() + "/" + oddName + ".epub";

    const ToolRun run = fixture.Run({"-getfile", "-iosfile", book, "-pcfile", target});

    EXPECT_FALSE(Holds(run.output, "[ERROR]")) << run.output;
    const std::map<std::string, std::string> expected = {{"META-INF/", ""},
                                                         {"META-INF/container.xml", "<container/>"},
                                                         {"mimetype", "application/epub+zip"},
                                                         {oddName + ".xhtml", "<odd/>"}};
    EXPECT_EQ(ReadZip(target), expected);
    EXPECT_EQ(FolderNames(fixture.workDir()), std::vector<std::string>{oddName + ".epub"});
    ExpectNoWorkFilesLeft(fixture);
}

// A book of each kind on the device: a PDF of three of the plug-in's blocks, and an ePub of a
// mimetype and six chapters, each a block of its own.
struct DeviceBook {
    const char* kind;
    std::string devicePath;
    std::string targetName;
    std::string cueDuringCopy;  // a -debug line that begins once the copy is under way, well before its end
};

// Writes both books to the device and returns how to ask for them. The PDF has 4 + 12 * 1048576 =
// 12582916 bytes, large enough for progress lines to appear during the copy; another size can
// change the numbers its cue waits for. The ePub has seven files, so six are still to come when
// the line for file 0 appears.
std::vector<DeviceBook> BooksOfEachKind(const DeviceFixture& fixture)
{
    WriteFileBytes(fixture.devicePath("/Books/0000000000000AAA.pdf"), "%PDF" + std::string(12 << 20, 'p'));
    const std::string epub = "/Books/0000000000000BBB.epub";
    MakeFolders(fixture.devicePath(epub + "/OEBPS"));
    WriteFileBytes(fixture.devicePath(epub + "/mimetype"), "application/epub+zip");
    for (int chapter = 0; chapter < 6; ++chapter)
        WriteFileBytes(fixture.devicePath(epub + "/OEBPS/c" + std::to_string(chapter) + ".xhtml"), "<p/>");
    return {{"a PDF", "/Books/0000000000000AAA.pdf", "Book.pdf", "ProgressProc: [1] [33] "},
            {"an ePub", epub, "Book.epub", "[0] GetIOSFile: "}};
}

// What is at the target, a file or a link that leads nowhere, is refused before anything is copied.
TEST(GetFile, RefusesATargetThatIsThereBeforeCopying)
{
    // One fixture serves four rounds, two books times file and link. Removing the target at the
    // end of a round is what lets the next one start with an empty work folder.
    DeviceFixture fixture;
    for (const DeviceBook& book : BooksOfEachKind(fixture)) {
        for (const bool link : {false, true}) {
            SCOPED_TRACE(std::string(book.kind) + (link ? ", a link" : ", a file"));
            const std::string target = fixture.workDir() + "/" + book.targetName;
            // A link whose destination does not exist counts as absent to a check that follows
            // links, yet its name is taken. The refusal needs a look at the link itself.
            if (link)
                ASSERT_EQ(symlink("nowhere", target.c_str()), 0);
            else
                WriteFileBytes(target, "the user's own");
            const auto deviceBefore = TreeSnapshot(fixture.root());

            const ToolRun run = fixture.Run({"-debug", "-getfile", "-iosfile", book.devicePath, "-pcfile", target});

            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(Holds(run.output, "\n[ERROR] Failed to download '" + book.devicePath + "' file: '" + target +
                                              "' exists already.\n"))
                << run.output;
            EXPECT_FALSE(Holds(run.output, "ProgressProc")) << run.output;
            EXPECT_FALSE(Holds(run.output, "[Download File]")) << run.output;
            if (link)
                EXPECT_EQ(std::filesystem::read_symlink(target), "nowhere");
            else
                EXPECT_EQ(ReadFileBytes(target), "the user's own");
            EXPECT_EQ(FolderNames(fixture.workDir()), std::vector<std::string>{book.targetName});
            EXPECT_EQ(TreeSnapshot(fixture.root()), deviceBefore);
            ExpectNoWorkFilesLeft(fixture);
            std::filesystem::remove(target);
        }
    }
}

// A file that takes the target's name while the book is being copied stays as it is, and the run
// fails.
TEST(GetFile, NeverReplacesAFileThatAppearsDuringTheCopy)
{
    DeviceFixture fixture;
    for (const DeviceBook& book : BooksOfEachKind(fixture)) {
        SCOPED_TRACE(book.kind);
        const std::string target = fixture.workDir() + "/" + book.targetName;
        // fixture.Run hands back the output when the run is over, which is too late here: the test
        // has to act in the middle of the copy. So the program is started on its own, with the
        // fixture's folders passed through the environment, and its output is read line by line.
        RunningProgram run = StartProgram(
            BookferryPath(), {"-debug", "-getfile", "-iosfile", book.devicePath, "-pcfile", target},
            {{"QUAYLINK_ROOT", fixture.root()}, {"TMPDIR", fixture.tempDir()}, {"QUAYLINK_DELAY_MS", "300"}});
        std::string line, output;
        bool appeared = false;
        while (ReadLine(run, line, 60000)) {
            output += line + "\n";
            // With position 0, rfind tests whether the line begins with the cue. `appeared` keeps
            // a later matching line from writing the file again.
            if (!appeared && line.rfind(book.cueDuringCopy, 0) == 0) {
                WriteFileBytes(target, "the user's own");
                appeared = true;
            }
        }
        const int exitCode = WaitProgram(run);

        EXPECT_TRUE(appeared) << output;
        EXPECT_EQ(exitCode, 1) << output;
        // "Failed to move", not "Failed to download": the target was free at the start, so the
        // clash shows when the finished book is moved into place, and that move must not
        // overwrite.
        EXPECT_TRUE(
            Holds(output, "\n[ERROR] Failed to move '" + book.devicePath + "' to '" + target + "', ErrorCode = 17.\n"))
            << output;
        EXPECT_EQ(ReadFileBytes(target), "the user's own");
        EXPECT_EQ(FolderNames(fixture.workDir()), std::vector<std::string>{book.targetName})
            << "nothing left beside it";
        ExpectNoWorkFilesLeft(fixture);
        std::filesystem::remove(target);
    }
}

// An archive left beside the target by an earlier download is neither added to nor replaced.
TEST(GetFile, LeavesAnArchiveBesideTheTargetAlone)
{
    const struct {
        const char* what;
        bool targetTaken;
    } rows[] = {{"the target is free", false}, {"the target is taken", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Built anew for each row, so that nothing from the first one, such as its packed
        // Book.epub, is there in the second.
        DeviceFixture fixture;
        MakeFolders(fixture.devicePath("/Books/B.epub"));
        WriteFileBytes(fixture.devicePath("/Books/B.epub/chapter.xhtml"), "the new book");
        const std::string target = fixture.workDir() + "/Book.epub";
        MakeZip(target + ".zip",
                {{ZipEntry::File, "mimetype", "application/epub+zip"}, {ZipEntry::File, "old.xhtml", "the old book"}});
        const std::string oldArchive = ReadFileBytes(target + ".zip");
        if (row.targetTaken)
            WriteFileBytes(target, "the old book");

        const ToolRun run = fixture.Run({"-getfile", "-iosfile", "/Books/B.epub", "-pcfile", target});

        EXPECT_EQ(ReadFileBytes(target + ".zip"), oldArchive);
        if (row.targetTaken) {
            EXPECT_TRUE(Holds(run.output, "[ERROR] Failed to download '/Books/B.epub' file: '" + target + "'"))
                << run.output;
            EXPECT_EQ(ReadFileBytes(target), "the old book");
        } else {
            EXPECT_FALSE(Holds(run.output, "[ERROR]")) << run.output;
            // Just the chapter: an entry named old.xhtml or mimetype here would come from the old
            // archive.
            EXPECT_EQ(ReadZip(target), (std::map<std::string, std::string>{{"chapter.xhtml", "the new book"}}));
        }
        EXPECT_EQ(FolderNames(fixture.workDir()), (std::vector<std::string>{"Book.epub", "Book.epub.zip"}));
        ExpectNoWorkFilesLeft(fixture);
    }
}

// "<name>.zip" does not fit the file system beside a name of 252 bytes or more.
TEST(GetFile, PacksAnEpubUnderTheLongestNames)
{
    DeviceFixture fixture;
    MakeFolders(fixture.devicePath("/Books/B.epub"));
    WriteFileBytes(fixture.devicePath("/Books/B.epub/mimetype"), "application/epub+zip");
    const std::string accented = "\xc3\xa9";
    std::string utf8Stem;
    // A letter adds two bytes, so the loop ends at exactly 250 bytes, or 125 letters. The limit on
    // names counts bytes: with ".epub" this one has 130 characters but 255 bytes.
    while (utf8Stem.size() < 250)
        utf8Stem += accented;
    // A name can have 255 bytes on the common Linux file systems. 247 + 5 = 252 is the shortest
    // that leaves no room for ".zip", as 252 + 4 = 256; a name of 251 bytes would still fit.
    const struct {
        const char* what;
        std::string name;
    } rows[] = {
        {"252 bytes", std::string(247, 'n') + ".epub"},
        {"255 bytes", std::string(250, 'n') + ".epub"},
        {"255 bytes of two-byte letters", utf8Stem + ".epub"},
    };
    std::vector<std::string> names;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_LE(row.name.size(), 255u);
        ASSERT_GE(row.name.size(), 252u);
        const std::string target = fixture.workDir() + "/" + row.name;

        const ToolRun run = fixture.Run({"-getfile", "-iosfile", "/Books/B.epub", "-pcfile", target});

        EXPECT_FALSE(Holds(run.output, "[ERROR]")) << run.output;
        EXPECT_EQ(ReadZip(target), (std::map<std::string, std::string>{{"mimetype", "application/epub+zip"}}));
        // The archives stay in the folder, so the expected listing grows by one name a round and
        // is sorted to match the order of FolderNames.
        names.push_back(row.name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(FolderNames(fixture.workDir()), names);
        ExpectNoWorkFilesLeft(fixture);
    }

    // Taken, such a target is refused and kept.
    const std::string taken = fixture.workDir() + "/" + rows[1].name;
    // Overwrites the book packed in the second round. The name was in the folder before, so
    // `names` still holds as the expected listing.
    WriteFileBytes(taken, "the old book");
    const ToolRun run = fixture.Run({"-getfile", "-iosfile", "/Books/B.epub", "-pcfile", taken});
    EXPECT_TRUE(Holds(run.output, "[ERROR] Failed to download '/Books/B.epub' file: '" + taken + "' exists already."))
        << run.output;
    EXPECT_EQ(ReadFileBytes(taken), "the old book");
    EXPECT_EQ(FolderNames(fixture.workDir()), names);
    ExpectNoWorkFilesLeft(fixture);
}

// Links in the book folder lead to the device root and round in a loop: none is followed or packed.
TEST(GetFile, PacksAnEpubWithoutItsLinks)
{
    DeviceFixture fixture;
    MakeFolders(fixture.devicePath("/Books/L.epub/OEBPS"));
    WriteFileBytes(fixture.devicePath("/Books/L.epub/mimetype"), "application/epub+zip");
    WriteFileBytes(fixture.devicePath("/Books/L.epub/OEBPS/ch1.xhtml"), "<ch1/>");
    WriteFileBytes(fixture.devicePath("/Books/Other.pdf"), "%PDF other");
    // Relative links start at the folder that holds them: "up" leads from OEBPS to /Books, where
    // Other.pdf and the book itself lie, and "loop" leads back to the book folder. "alias" points
    // to a plain file inside the book and is left out all the same.
    ASSERT_EQ(symlink("../..", fixture.devicePath("/Books/L.epub/OEBPS/up").c_str()), 0);
    ASSERT_EQ(symlink(".", fixture.devicePath("/Books/L.epub/loop").c_str()), 0);
    ASSERT_EQ(symlink("mimetype", fixture.devicePath("/Books/L.epub/alias").c_str()), 0);
    const auto deviceBefore = TreeSnapshot(fixture.root());
    const std::string target = fixture.workDir() + "/Book.epub";

    const ToolRun run = fixture.Run({"-getfile", "-iosfile", "/Books/L.epub", "-pcfile", target});

    EXPECT_FALSE(Holds(run.output, "[ERROR]")) << run.output;
    EXPECT_TRUE(Holds(run.output, "Download 3 files from IOS\n")) << run.output;
    const std::map<std::string, std::string> expected = {{"OEBPS/", ""},
                                                         {"OEBPS/ch1.xhtml", "<ch1/>"},
                                                         {"mimetype", "application/epub+zip"}};
    EXPECT_EQ(ReadZip(target), expected);
    EXPECT_EQ(TreeSnapshot(fixture.root()), deviceBefore);
    ExpectNoWorkFilesLeft(fixture);
}

// A book that cannot be copied whole gives no archive at all, and leaves nothing behind.
TEST(GetFile, AnEpubThatCannotBeCopiedWholeIsNoDownload)
{
    const struct {
        const char* what;
        void (*prepare)(const DeviceFixture& fixture);
    } rows[] = {
        {"a chapter the device cannot read",
         [](const DeviceFixture& fixture) {
             // /.read-errors names the device path that is to fail in this row. a.xhtml stays
             // readable, so part of the book may be copied before the failure.
             WriteFileBytes(fixture.devicePath("/.read-errors"), "/Books/R.epub/OEBPS/b.xhtml\n");
         }},
        {"a chapter folder the device cannot list",
         [](const DeviceFixture& fixture) {
             WriteFileBytes(fixture.devicePath("/.read-errors"), "/Books/R.epub/OEBPS\n");
         }},
        {"a book that is a link to another book",
         [](const DeviceFixture& fixture) {
             // The link leads to a whole and readable book, so the failure comes from the link
             // itself.
             std::filesystem::rename(fixture.devicePath("/Books/R.epub"), fixture.devicePath("/Books/Other.epub"));
             ASSERT_EQ(symlink("Other.epub", fixture.devicePath("/Books/R.epub").c_str()), 0);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        DeviceFixture fixture;
        MakeFolders(fixture.devicePath("/Books/R.epub/OEBPS"));
        WriteFileBytes(fixture.devicePath("/Books/R.epub/mimetype"), "application/epub+zip");
        WriteFileBytes(fixture.devicePath("/Books/R.epub/OEBPS/a.xhtml"), "<a/>");
        WriteFileBytes(fixture.devicePath("/Books/R.epub/OEBPS/b.xhtml"), "<b/>");
        // Has to come after the files are written: the last row renames the finished folder.
        row.prepare(fixture);
        const std::string target = fixture.workDir() + "/Book.epub";

        const ToolRun run = fixture.Run({"-getfile", "-iosfile", "/Books/R.epub", "-pcfile", target});

        EXPECT_TRUE(Holds(run.output, "[ERROR] Failed to download '/Books/R.epub' file.\n")) << run.output;
        // Whatever was copied before the failure must not reach the work folder, not even as a
        // shorter archive.
        EXPECT_EQ(FolderNames(fixture.workDir()), std::vector<std::string>{});
        ExpectNoWorkFilesLeft(fixture);
    }
}

TEST(GetFile, ReportsAnEpubThatIsNotThere)
{
    DeviceFixture fixture;
    const std::string target = fixture.workDir() + "/Book.epub";

    const ToolRun run = fixture.Run({"-getfile", "-iosfile", "/Books/none.epub", "-pcfile", target});

    // A missing book still gets its summary line, with a count of 0; the error line is what marks
    // the failure.
    EXPECT_TRUE(Holds(run.output, "Download 0 files from IOS\n")) << run.output;
    EXPECT_TRUE(Holds(run.output, "[ERROR]")) << run.output;
    EXPECT_EQ(FolderNames(fixture.workDir()), std::vector<std::string>{});
    ExpectNoWorkFilesLeft(fixture);
}

// bookferry and the plug-in copied to a program folder of their own, without 7z: a book copied
// back needs no 7-Zip, only one copied to the device does.
TEST(GetFile, WithoutSevenZipStillPacksTheBook)
{
    DeviceFixture fixture;
    const ProgramCopy program;
    program.InstallPlugin(ProgramFolder() + "/quaylink.so");
    MakeFolders(fixture.devicePath("/Books/C.epub"));
    WriteFileBytes(fixture.devicePath("/Books/C.epub/mimetype"), "application/epub+zip");
    const std::string target = fixture.workDir() + "/Book.epub";

    const ToolRun run = program.Run(fixture, {"-getfile", "-iosfile", "/Books/C.epub", "-pcfile", target});

    EXPECT_TRUE(Holds(run.output, "Download 1 files from IOS\n")) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadZip(target), (std::map<std::string, std::string>{{"mimetype", "application/epub+zip"}}));
    ExpectNoWorkFilesLeft(fixture);
}

TEST(GetFile, TakesALongLocalPath)
{
    DeviceFixture fixture;
    WriteFileBytes(fixture.devicePath("/Books/D.pdf"), "%PDF-1.4 long");
    // Six nested folders of 1 + 220 + 1 = 222 bytes add 1332 bytes to the path, while a single
    // name has 221 bytes and stays within the usual limit of 255. A short path buffer of fixed
    // size would not hold such a path.
    std::string folder = fixture.workDir();
    for (int level = 0; level < 6; ++level)
        folder += "/" + std::string(220, 'f') + std::to_string(level);
    MakeFolders(folder);

    const ToolRun run = fixture.Run({"-getfile", "-iosfile", "/Books/D.pdf", "-pcfile", folder + "/D.pdf"});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(folder + "/D.pdf"), "%PDF-1.4 long");
}

}  // namespace
