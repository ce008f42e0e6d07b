/*
 * Checks the packing of a book folder into an ePub and the unpacking of an ePub into a work
 * folder, with real files that are read back. The ZipFolder tests build a folder in a TempFolder,
 * pack it and look at the archive in two ways: ReadZip gives names and contents, ReadZipLayout
 * gives order, offsets and whether an entry is stored. The UnzipToTemp tests go the other way,
 * from an archive to files on disk. Both functions answer 1 for success and 0 for failure, and
 * what is left on disk is checked as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "epub_packing.h"
#include "platform/local_files.h"
#include "tool_run.h"
#include "zip_archives.h"

namespace {

// A shell would act on the quotes, the dollar sign, the backticks and the semicolon, so a name
// pasted unquoted into a command line would not come back whole. The last letters are UTF-8 of two
// and three bytes. There is no slash, so the name stays one path component.
const std::string oddName = "a b'c\"$x `d`;\xc3\xa9\xc3\x9f\xe4\xb8\xad\xe6\x96\x87.xhtml";

// Drops the folder entries, whose names end in a slash, so that a test can list just its files.
// erase() returns the iterator after the removed entry, which is why std::next runs only for an
// entry that stays. Names must not be empty, since back() is called on them.
std::map<std::string, std::string> FilesOnly(std::map<std::string, std::string> entries)
{
    for (auto it = entries.begin(); it != entries.end();)
        it = it->first.back() == '/' ? entries.erase(it) : std::next(it);
    return entries;
}

TEST(ZipFolder, PacksTheFolderContentsAtTheTopLevel)
{
    TempFolder work;
    const std::string book = work / "book";
    MakeFolders(book + "/META-INF");
    WriteFileBytes(book + "/mimetype", "application/epub+zip");
    WriteFileBytes(book + "/META-INF/container.xml", "<container/>");
    WriteFileBytes(book + "/.hidden", "dot");
    WriteFileBytes(book + "/" + oddName, "<html/>");
    const std::string archive = work / ("My \"Book\" $HOME `id`;\xc3\xa9.epub.zip");

    EXPECT_EQ(ZipFolder(book, archive), 1);

    const std::map<std::string, std::string> expected = {{"mimetype", "application/epub+zip"},
                                                         {"META-INF/container.xml", "<container/>"},
                                                         {".hidden", "dot"},
                                                         {oddName, "<html/>"}};
    EXPECT_EQ(FilesOnly(ReadZip(archive)), expected);
}

// An ePub begins with its "mimetype" entry, stored and without extra fields, so that a reader
// knows the kind of the file from its first bytes; the rest follows by name, compressed.
TEST(ZipFolder, PutsTheMimetypeFirstAndStored)
{
    TempFolder work;
    const std::string book = work / "book";
    MakeFolders(book + "/META-INF");
    MakeFolders(book + "/OEBPS/images");
    MakeFolders(book + "/zz empty");
    // Upper-case letters sort before lower-case ones, so by name alone this file would come before
    // mimetype: a plainly sorted archive would fail here.
    WriteFileBytes(book + "/AAA.txt", "first by name");
    WriteFileBytes(book + "/META-INF/container.xml", "<container/>");
    WriteFileBytes(book + "/OEBPS/chapter.xhtml", std::string(100000, 'c'));
    WriteFileBytes(book + "/OEBPS/images/a.png", "png");
    WriteFileBytes(book + "/mimetype", "application/epub+zip");

    ASSERT_EQ(ZipFolder(book, work / "book.epub"), 1);

    const std::vector<ZipEntryLayout> layout = ReadZipLayout(work / "book.epub");
    std::vector<std::string> names;
    for (const ZipEntryLayout& entry : layout)
        names.push_back(entry.name);
    // After the first entry the order is by bytes. A folder's name is a prefix of its contents'
    // names and so comes first, and a folder without files keeps an entry too.
    EXPECT_EQ(names, (std::vector<std::string>{"mimetype", "AAA.txt", "META-INF/", "META-INF/container.xml", "OEBPS/",
                                               "OEBPS/chapter.xhtml", "OEBPS/images/", "OEBPS/images/a.png",
                                               "zz empty/"}));
    ASSERT_FALSE(layout.empty());
    EXPECT_EQ(layout[0].offset, 0);
    EXPECT_TRUE(layout[0].stored);
    EXPECT_EQ(layout[0].extraBytes, 0);
    // A zip local header is 30 bytes long; then comes the 8-byte name and, with no extra field,
    // the 20 bytes of data at once: 8 + 20 = 28 bytes from offset 30.
    EXPECT_EQ(ReadFileBytes(work / "book.epub").substr(30, 28), "mimetypeapplication/epub+zip");
    for (const ZipEntryLayout& entry : layout)
        if (entry.name == "OEBPS/chapter.xhtml") {
            EXPECT_FALSE(entry.stored);
        }
    EXPECT_EQ(ReadZip(work / "book.epub").at("OEBPS/chapter.xhtml"), std::string(100000, 'c'));
}

// Pictures, web fonts, audio, video and archives are compressed already: they are stored, however
// their extensions are written. Text, style sheets and TrueType fonts are deflated.
TEST(ZipFolder, StoresTheKindsThatAreCompressedAlready)
{
    TempFolder work;
    const std::string book = work / "book";
    MakeFolders(book + "/OEBPS");
    // The value says whether the entry is to be stored. JPG in capitals must count as a picture,
    // while a file named just "jpg" has no extension and is deflated like "notes".
    const std::map<std::string, bool> storedByName = {
        {"mimetype", true},         {"OEBPS/cover.JPG", true},  {"OEBPS/map.png", true},
        {"OEBPS/face.woff2", true}, {"OEBPS/song.mp3", true},   {"OEBPS/film.mp4", true},
        {"OEBPS/extra.zip", true},  {"OEBPS/chapter.xhtml", false}, {"OEBPS/book.css", false},
        {"OEBPS/serif.ttf", false}, {"OEBPS/notes", false},     {"OEBPS/jpg", false},
    };
    std::map<std::string, std::string> expected;
    for (const auto& [name, stored] : storedByName) {
        // Twenty thousand equal bytes shrink well, so a stored entry shows a choice made by name
        // and not data that deflate could not make smaller.
        expected[name] = name == "mimetype" ? "application/epub+zip" : std::string(20000, 'x');
        WriteFileBytes(book + "/" + name, expected[name]);
    }

    ASSERT_EQ(ZipFolder(book, work / "book.epub"), 1);

    std::map<std::string, bool> storedInArchive;
    for (const ZipEntryLayout& entry : ReadZipLayout(work / "book.epub"))
        if (entry.name.back() != '/')
            storedInArchive[entry.name] = entry.stored;
    EXPECT_EQ(storedInArchive, storedByName);
    EXPECT_EQ(FilesOnly(ReadZip(work / "book.epub")), expected);
}

TEST(ZipFolder, FailsWithoutArchiveForMissingFolder)
{
    TempFolder work;
    EXPECT_EQ(ZipFolder(work / "missing", work / "book.epub.zip"), 0);
    EXPECT_EQ(FolderNames(work.path()), std::vector<std::string>{});
}

TEST(ZipFolder, KeepsAFileThatWasThereBefore)
{
    TempFolder work;
    MakeFolders(work / "book");
    WriteFileBytes(work / "book/page.xhtml", "<html/>");
    WriteFileBytes(work / "book.epub.zip", "not an archive");

    EXPECT_EQ(ZipFolder(work / "book", work / "book.epub.zip"), 0);
    EXPECT_EQ(ReadFileBytes(work / "book.epub.zip"), "not an archive");
}

TEST(UnzipToTemp, UnpacksIntoAFreshWorkFolder)
{
    TempFolder books;
    const std::string epub = books / ("My Book " + oddName + ".epub");
    MakeZip(epub,
            {{ZipEntry::File, "mimetype", "application/epub+zip"}, {ZipEntry::File, "OEBPS/" + oddName, "<html/>"}});

    std::string workFolder;
    ASSERT_EQ(UnzipToTemp(epub, workFolder), 1);

    EXPECT_EQ(workFolder.substr(workFolder.size() - 5), ".epub");
    EXPECT_EQ(ReadFileBytes(workFolder + "/mimetype"), "application/epub+zip");
    EXPECT_EQ(ReadFileBytes(workFolder + "/OEBPS/" + oddName), "<html/>");
    EXPECT_EQ(ReadFileBytes(epub).substr(0, 2), "PK");
    // On success the work folder stays for the caller, so the test deletes it. The error_code
    // overload keeps a failed deletion from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(workFolder, ignored);
}

// Read as a pattern, "Why?*.epub" also matches "WhyX-other.epub", with ? as X and * as -other. The
// second archive is there to be picked up by mistake, which would bring other.xhtml into the
// listing.
TEST(UnzipToTemp, TakesWildcardsInTheNameLiterally)
{
    TempFolder books;
    MakeZip(books / "Why?*.epub", {{ZipEntry::File, "mine.xhtml", "mine"}});
    MakeZip(books / "WhyX-other.epub", {{ZipEntry::File, "other.xhtml", "other"}});

    std::string workFolder;
    ASSERT_EQ(UnzipToTemp(books / "Why?*.epub", workFolder), 1);

    EXPECT_EQ(FolderNames(workFolder), std::vector<std::string>{"mine.xhtml"});
    std::error_code ignored;
    std::filesystem::remove_all(workFolder, ignored);
}

// Archives a stranger may hand us: whatever 7-Zip makes of them, nothing lands outside the
// work folder, and a failed or empty unpacking leaves no work folder.
struct HostileArchive {
    const char* what;
    std::vector<ZipEntry> entries;  // none: `bytes` is the whole file
    std::string bytes;
    size_t keepBytes;  // cuts the archive short; 0 keeps it whole
    int expected;
    std::vector<std::string> expectedFiles;  // inside the work folder
};

// Takes the last component of `path` out of a listing: "/tmp/ab" removes "ab". Without a slash
// rfind gives npos, and adding 1 wraps to 0, so the whole string is the name.
std::vector<std::string> WithoutName(std::vector<std::string> names, const std::string& path)
{
    names.erase(std::remove(names.begin(), names.end(), path.substr(path.rfind('/') + 1)), names.end());
    return names;
}

const std::string outsidePlaceholder = "@OUTSIDE@";

std::vector<HostileArchive> HostileArchives()
{
    // Names that climb out or are absolute do not fail the archive: the result is 1 and ok.txt is
    // unpacked. A link leading out fails it whole, even beside a plain a.txt, while a link to a
    // file in the book is kept. The truncated case needs an archive longer than 3000 bytes, as a
    // shorter one would not be cut.
    return {
        {"not a zip", {}, "hello, this is no archive", 0, 0, {}},
        {"empty file", {}, "", 0, 0, {}},
        {"empty zip", {}, std::string("PK\x05\x06", 4) + std::string(18, '\0'), 0, 0, {}},
        {"truncated zip",
         {{ZipEntry::File, "a.txt", std::string(4000, 'a')}, {ZipEntry::File, "b.txt", "b"}},
         "",
         3000,
         0,
         {}},
        {"entries climbing out",
         {{ZipEntry::File, "../evil.txt", "x"},
          {ZipEntry::File, "../../evil2.txt", "x"},
          {ZipEntry::File, "ok.txt", "ok"}},
         "",
         0,
         1,
         {"ok.txt"}},
        {"absolute entries",
         {{ZipEntry::File, outsidePlaceholder + "/evil3.txt", "x"}, {ZipEntry::File, "ok.txt", "ok"}},
         "",
         0,
         1,
         {"ok.txt"}},
        {"link out, then a file through it",
         {{ZipEntry::Link, "door", outsidePlaceholder}, {ZipEntry::File, "door/evil4.txt", "x"}},
         "",
         0,
         0,
         {}},
        {"relative link climbing out",
         {{ZipEntry::Link, "up", "../../../../.."}, {ZipEntry::File, "a.txt", "a"}},
         "",
         0,
         0,
         {}},
        {"link inside the book",
         {{ZipEntry::File, "ok.txt", "ok"}, {ZipEntry::Link, "same", "ok.txt"}},
         "",
         0,
         1,
         {"ok.txt", "same"}},
    };
}

TEST(UnzipToTemp, WritesNothingOutsideTheWorkFolder)
{
    for (HostileArchive archive : HostileArchives()) {
        SCOPED_TRACE(archive.what);
        TempFolder books;
        TempFolder outside;
        const std::string epub = books / "hostile.epub";
        // The outside folder stands for any place outside, so that nothing lands in a real one.
        for (ZipEntry& entry : archive.entries) {
            // A link keeps its destination in `data`, while an absolute entry has the folder at
            // the start of its name, so both are looked at. With position 0, rfind can match at
            // the start alone.
            if (entry.data == outsidePlaceholder)
                entry.data = outside.path();
            if (entry.name.rfind(outsidePlaceholder, 0) == 0)
                entry.name.replace(0, outsidePlaceholder.size(), outside.path());
        }
        if (archive.entries.empty())
            WriteFileBytes(epub, archive.bytes);
        else
            MakeZip(epub, archive.entries);
        if (archive.keepBytes > 0)
            WriteFileBytes(epub, ReadFileBytes(epub).substr(0, archive.keepBytes));

        const std::string tempRoot = getenv("TMPDIR");
        const std::vector<std::string> before = FolderNames(tempRoot);

        std::string workFolder;
        EXPECT_EQ(UnzipToTemp(epub, workFolder), archive.expected);

        const std::string privateFolder = workFolder.substr(0, workFolder.rfind('/'));
        // The work folder sits two levels below the temporary root, so "../../evil2.txt" would
        // land here. The private folder is taken out of both listings because it may be new or may
        // date from an earlier round.
        EXPECT_EQ(WithoutName(FolderNames(tempRoot), privateFolder), WithoutName(before, privateFolder));
        EXPECT_EQ(FolderNames(outside.path()), std::vector<std::string>{});
        EXPECT_EQ(FolderNames(books.path()), std::vector<std::string>{"hostile.epub"});
        if (archive.expected == 0) {
            EXPECT_FALSE(FileExists(workFolder));
            EXPECT_EQ(FolderNames(privateFolder), std::vector<std::string>{});
            continue;
        }
        // One level up is where "../evil.txt" would land, so the work folder has to be the sole
        // name in the private folder.
        EXPECT_EQ(FolderNames(privateFolder), std::vector<std::string>{workFolder.substr(privateFolder.size() + 1)});
        for (const std::string& name : archive.expectedFiles)
            EXPECT_TRUE(FileExists(workFolder + "/" + name)) << name;
        std::error_code ignored;
        std::filesystem::remove_all(workFolder, ignored);
    }
}

}  // namespace
