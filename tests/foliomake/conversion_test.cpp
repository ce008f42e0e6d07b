// Each kind of input the converter reads becomes a valid book; Office documents get the message.
#include <gtest/gtest.h>

#include <functional>

#include "epub_check.h"
#include "epubcheck_run.h"
#include "foliomake_run.h"
#include "test_documents.h"

namespace {

// Gives the converter a sample of each kind of input it reads and looks for the expected text and
// pictures in the book, then gives it files it must refuse. The main test is driven by the table
// kInputs: an entry's make function writes the sample, the converter turns it into a book, and the
// entry's texts and picture count say what must be found there. Smaller tests pin down paragraphs
// at form feeds, the format of converted pictures, and the two ways of refusing, with the Office
// message or with a plain error.
struct InputCase {
    const char* label;
    const char* fileName;
    // Writes the sample to path; the folder is passed too for a sample that needs a second file
    // beside it, as the HTML page needs its picture.
    std::function<void(const TempFolder& folder, const std::string& path)> make;
    std::vector<std::string> texts;  // each must appear in the book
    size_t pictures;                 // besides the cover
};

const char kRtf[] = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                    "{\\*\\generator Hand;}\\f0 Hello \\b bold\\b0  world\\par "
                    "Caf\\'e9 costs 3\\u8364? today\\line next\\par}";

const std::vector<InputCase> kInputs = {
    {"UTF-8 text",
     "notes.txt",
     [](const TempFolder&, const std::string& path) {
         // The angle brackets and the ampersand are plain characters here and must come back as
         // such, not as markup.
         WriteFileBytes(path, "First paragraph\nstill first\n\n\nSecond \xC3\xBC <&>\n");
     },
     {"First paragraph", "still first", "Second \xC3\xBC <&>"},
     0},
    {"Latin-1 text",
     "latin.txt",
     [](const TempFolder&, const std::string& path) { WriteFileBytes(path, "Caf\xE9\n"); },
     {"Caf\xC3\xA9"},
     0},
    {"HTML with a link and a picture",
     "page.html",
     [](const TempFolder& folder, const std::string& path) {
         // The page names its picture by a relative path, so the file has to lie in the same
         // folder as the page.
         MakePng(folder / "pic.png", 4, 3);
         WriteFileBytes(path, "<html><body><p>See <a href='http://example.org/x'>the "
                              "site<p>Unclosed &amp; odd<img src=pic.png alt=P><br>end</body></html>");
     },
     {"See the site", "Unclosed & odd", "end"},
     1},
    {"HTML in Windows-1252 without a declaration",
     "old.htm",
     [](const TempFolder&, const std::string& path) { WriteFileBytes(path, "<p>\x93quoted\x94 Caf\xE9 \x80</p>"); },
     {"\xE2\x80\x9Cquoted\xE2\x80\x9D Caf\xC3\xA9 \xE2\x82\xAC"},
     0},
    {"HTML in a declared encoding",
     "japanese.html",
     [](const TempFolder&, const std::string& path) {
         // Bytes 82 A0 are one hiragana letter in Shift_JIS, E3 81 82 in UTF-8. Only by following
         // the declared charset does the converter reach that letter.
         WriteFileBytes(path, "<html><head><meta http-equiv='Content-Type' content='text/html; charset=Shift_JIS'>"
                              "</head><body><p>\x82\xA0</p></body></html>");
     },
     {"\xE3\x81\x82"},
     0},
    {"PNG picture", "photo.png", [](const TempFolder&, const std::string& path) { MakePng(path, 20, 10); }, {}, 1},
    {"BMP picture", "photo.bmp", [](const TempFolder&, const std::string& path) { MakePicture(path, "BMP"); }, {}, 1},
    {"TIFF picture",
     "photo.TIFF",
     [](const TempFolder&, const std::string& path) { MakePicture(path, "TIFF"); },
     {},
     1},
    {"JPEG picture", "photo.jpg", [](const TempFolder&, const std::string& path) { MakePicture(path, "JPEG"); }, {}, 1},
    {"JPEG picture named .jpe", "scan.jpe", [](const TempFolder&, const std::string& path) { MakePicture(path, "JPEG"); }, {}, 1},
    {"PDF",
     "report.pdf",
     [](const TempFolder&, const std::string& path) { MakePdf(path, "Quayside report 42"); },
     {"Quayside report 42"},
     0},
    {"Word document",
     "letter.docx",
     [](const TempFolder&, const std::string& path) {
         // The paragraphs go into the document as XML, so the entity written here is a single
         // ampersand in the book.
         MakeDocx(path, {"Alpha paragraph", "Beta &amp; more"});
     },
     {"Alpha paragraph", "Beta & more"},
     0},
    {"RTF",
     "memo.rtf",
     [](const TempFolder&, const std::string& path) { WriteFileBytes(path, kRtf); },
     {"Hello bold world", "Caf\xC3\xA9 costs 3\xE2\x82\xAC today", "next"},
     0},
};

TEST(FoliomakeConversion, EachInputKindBecomesAValidBook)
{
    // Declared outside the loop, so the copies are still there for the checker call at the end,
    // when the folder of each round is gone.
    TempFolder books;
    std::vector<std::string> written;
    for (const InputCase& input : kInputs) {
        SCOPED_TRACE(input.label);
        TempFolder folder;
        const std::string path = folder / input.fileName;
        input.make(folder, path);
        MakePng(folder / "cover.png", 30, 40);

        const ToolRun run = RunFoliomake({"-odir", folder / "out", "-cover", folder / "cover.png", path});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        // The book is named after the input without its last extension, in whatever letter case:
        // photo.TIFF gives photo.epub.
        const std::string stem = std::string(input.fileName).substr(0, std::string(input.fileName).rfind('.'));
        EXPECT_EQ(FolderNames(folder / "out"), std::vector<std::string>{stem + ".epub"});
        const EpubBook book = ReadEpubBook(folder / ("out/" + stem + ".epub"));
        const std::string text = book.AllText();
        for (const std::string& expected : input.texts)
            EXPECT_NE(text.find(expected), std::string::npos) << "missing \"" << expected << "\" in:\n" << text;
        // The cover counts as a picture, so a text input gives 1 and a picture input 2.
        EXPECT_EQ(book.Pictures().size(), input.pictures + 1);
        EXPECT_EQ(book.Metadata("dc:title"), stem);
        written.push_back(books / (stem + ".epub"));
        WriteFileBytes(written.back(), ReadFileBytes(folder / ("out/" + stem + ".epub")));
    }
    EXPECT_EQ(EpubCheckErrors(written), "");
}

// Old texts mark their pages with form feeds, which XML cannot hold: each ends a paragraph rather
// than vanish between two words.
TEST(FoliomakeConversion, FormFeedsEndParagraphs)
{
    TempFolder folder;
    // The first form feed stands directly between two words; the second follows a line end, where
    // it must not add an empty paragraph.
    WriteFileBytes(folder / "pages.txt", "End of page one\fPage two begins\r\n\fPage three\n");
    ASSERT_EQ(RunFoliomake({folder / "pages.txt", folder / "pages.epub"}).exitCode, 0);
    // The raw page is read because the paragraph borders matter here, not just the words.
    const std::string page = ReadEpubBook(folder / "pages.epub").entries.at("OEBPS/content.xhtml");
    EXPECT_NE(page.find("<p>End of page one</p><p>Page two begins</p><p>Page three</p>"), std::string::npos) << page;
}

TEST(FoliomakeConversion, PicturesOutsideTheCoreFormatsArePng)
{
    TempFolder folder;
    MakePicture(folder / "photo.bmp", "BMP");
    ASSERT_EQ(RunFoliomake({folder / "photo.bmp", folder / "photo.epub"}).exitCode, 0);
    const EpubBook book = ReadEpubBook(folder / "photo.epub");
    ASSERT_EQ(book.Pictures().size(), 1u);
    // A PNG file starts with the byte 89 followed by the letters PNG, so the letters are at
    // offsets 1 to 3. This looks at the bytes and not at the entry's name.
    EXPECT_EQ(book.entries.at(book.Pictures()[0]).substr(1, 3), "PNG");
}

TEST(FoliomakeConversion, OfficeDocumentsItCannotReadGetTheOfficeMessageAndNoBook)
{
    for (const char* name : {"sheet.xls", "old.doc", "slides.ppt", "slides.PPTX", "sheet.xlsx"}) {
        SCOPED_TRACE(name);
        TempFolder folder;
        // The content is no Office format at all, so the file name alone must bring up the
        // message. The upper-case PPTX shows that letter case does not matter.
        WriteFileBytes(folder / name, "not really office");
        const ToolRun run = RunFoliomake({"-odir", folder / "out", folder / name, folder / "out/book.epub"});
        // This message is expected on the standard output, unlike the other errors of the
        // converter.
        EXPECT_NE(run.output.find("Please install MS Office 2007"), std::string::npos) << run.output;
        EXPECT_NE(run.exitCode, 0);
        EXPECT_FALSE(FileExists(folder / "out/book.epub"));
    }
}

TEST(FoliomakeConversion, UnreadableInputsAreErrorsWithoutABook)
{
    const struct {
        const char* label;
        const char* name;
        const char* bytes;
    } kCases[] = {
        {"unknown kind", "data.xyz", "something"},         {"picture that is no picture", "fake.png", "not a png"},
        {"docx that is no zip", "fake.docx", "not a zip"}, {"PDF that is no PDF", "fake.pdf", "not a pdf"},
        {"RTF that is no RTF", "fake.rtf", "plain words"},
    };
    for (const auto& input : kCases) {
        SCOPED_TRACE(input.label);
        TempFolder folder;
        WriteFileBytes(folder / input.name, input.bytes);
        const ToolRun run = RunFoliomake({"-odir", folder.path(), folder / input.name});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find("foliomake: "), std::string::npos);
        // The message is kept for the kinds the converter does not read: a broken docx is an
        // ordinary error, since docx is a kind it does read.
        EXPECT_EQ(run.output.find("Please install MS Office 2007"), std::string::npos);
        // Input and output folder are the same, so anything beside the input would be left over
        // from the failed run.
        EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{input.name});
    }
}

}  // namespace
