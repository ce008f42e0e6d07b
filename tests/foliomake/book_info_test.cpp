// The book information and layout options as they reach the package document and style sheet.
#include <gtest/gtest.h>

#include <algorithm>

#include "epub_check.h"
#include "epubcheck_run.h"
#include "foliomake_run.h"
#include "test_documents.h"

namespace {

// Runs the converter with book information and layout options, then reads the written ePub back
// and compares its package metadata, style sheet, pictures and text with what was given. Each test
// works in its own TempFolder and stops with an ASSERT when a run fails, as there would be no book
// of that run to read. The tests go from given values through defaults and blank values to covers,
// texts and languages that need treatment. The title below mixes quotes, an ampersand, angle
// brackets and UTF-8 characters of two and three bytes, so both escaping and encoding must survive
// the round trip.
const char kTitle[] = "The \"Quay\" Tales \xE2\x80\x94 \xC3\x86r\xC3\xB8 & <Co> \xE6\x9B\xB8 'x'";

TEST(FoliomakeBookInfo, EveryOptionReachesTheBook)
{
    TempFolder folder;
    WriteFileBytes(folder / "in.txt", "Body text\n");
    MakePng(folder / "cover.png", 6, 8);
    // The numbers 11 to 17 are all different, so a margin or spacing that lands in the wrong
    // property fails its check below. The -igimages and -iglinks switches take no value; a parser
    // that wanted one would swallow the next option.
    const ToolRun run = RunFoliomake({"-title",
                                      kTitle,
                                      "-author",
                                      "Ann \"A\" Writer",
                                      "-date",
                                      "3-7-2025",
                                      "-language",
                                      "German",
                                      "-subject",
                                      "Harbours",
                                      "-identifier",
                                      "isbn:978-3-16-148410-0",
                                      "-publisher",
                                      "Tarnwik Press",
                                      "-description",
                                      "Line one\nLine two",
                                      "-mt",
                                      "11",
                                      "-mb",
                                      "12",
                                      "-ml",
                                      "13",
                                      "-mr",
                                      "14",
                                      "-lspac",
                                      "15",
                                      "-pspac",
                                      "16",
                                      "-igimages",
                                      "-iglinks",
                                      "-tcolor",
                                      "#112233",
                                      "-bcolor",
                                      "#DDEEFF",
                                      "-fontsize",
                                      "17",
                                      "-odir",
                                      folder.path(),
                                      "-cover",
                                      folder / "cover.png",
                                      folder / "in.txt",
                                      folder / "book.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const EpubBook book = ReadEpubBook(folder / "book.epub");

    // The comparison is with the unescaped title: an ampersand escaped twice would come back as an
    // entity and fail.
    EXPECT_EQ(book.Metadata("dc:title"), kTitle);
    EXPECT_EQ(book.Metadata("dc:creator"), "Ann \"A\" Writer");
    // The option is read as month, day, year: 3-7-2025 is the 7th of March, padded to two digits
    // and turned year first.
    EXPECT_EQ(book.Metadata("dc:date"), "2025-03-07");
    EXPECT_EQ(book.Metadata("dc:language"), "de");
    EXPECT_EQ(book.Metadata("dc:subject"), "Harbours");
    EXPECT_EQ(book.Metadata("dc:identifier"), "isbn:978-3-16-148410-0");
    EXPECT_EQ(book.Metadata("dc:publisher"), "Tarnwik Press");
    EXPECT_EQ(book.Metadata("dc:description"), "Line one\nLine two");
    // A text without headings gives a single contents entry, and that entry carries the book's
    // title.
    ASSERT_EQ(book.Contents().size(), 1u);
    EXPECT_EQ(book.Contents()[0].first, kTitle);

    const std::string css = book.StyleSheet();
    // Each rule is searched in the whole sheet, not under a particular selector. The two
    // margin-bottom values, 12 from -mb and 16 from -pspac, are told apart only by their numbers.
    // Line spacing is added to the height of a line, and #DDEEFF comes out in lower case.
    for (const char* rule : {"margin-top: 11pt", "margin-bottom: 12pt", "margin-left: 13pt", "margin-right: 14pt",
                             "line-height: calc(1em + 15pt)", "margin-bottom: 16pt", "color: #112233",
                             "background-color: #ddeeff", "font-size: 17pt"})
        EXPECT_NE(css.find(rule), std::string::npos) << rule << " missing from:\n" << css;
    // The chosen cover stays, whatever -igimages says about pictures in the document.
    EXPECT_EQ(book.Pictures().size(), 1u);
    // Every value above could be right in a package that still breaks the format, so the whole
    // book is checked too.
    EXPECT_EQ(EpubCheckErrors({folder / "book.epub"}), "");
}

TEST(FoliomakeBookInfo, MissingInformationGetsDefaults)
{
    TempFolder folder;
    WriteFileBytes(folder / "Harbour Notes.txt", "Body\n");
    // The same input is converted twice so that the identifiers of the two runs can be compared.
    ASSERT_EQ(RunFoliomake({folder / "Harbour Notes.txt", folder / "one.epub"}).exitCode, 0);
    ASSERT_EQ(RunFoliomake({folder / "Harbour Notes.txt", folder / "two.epub"}).exitCode, 0);
    const EpubBook one = ReadEpubBook(folder / "one.epub");
    const EpubBook two = ReadEpubBook(folder / "two.epub");

    EXPECT_EQ(one.Metadata("dc:title"), "Harbour Notes");
    EXPECT_EQ(one.Metadata("dc:language"), "en");
    // Searching backwards from position 0 can match only at the start, so the result is 0 exactly
    // when the identifier begins with the prefix.
    EXPECT_EQ(one.Metadata("dc:identifier").rfind("urn:uuid:", 0), 0u) << one.Metadata("dc:identifier");
    // The made-up identifier belongs to the run, not to the input: one file converted twice gives
    // two different books.
    EXPECT_NE(one.Metadata("dc:identifier"), two.Metadata("dc:identifier"));
    EXPECT_EQ(one.Metadata("dc:creator"), "");
    EXPECT_EQ(one.StyleSheet().find("font-size"), std::string::npos) << "the reader's own font size is kept";
}

TEST(FoliomakeBookInfo, BlankInformationIsLeftOut)
{
    TempFolder folder;
    WriteFileBytes(folder / "Quay Log.txt", "Body\n");
    // Blanks, tabs and line ends alone count as no value, so title and identifier fall back to the
    // defaults of a run without these options. Around a real value they are trimmed.
    const ToolRun run = RunFoliomake({"-title", " \t ", "-author", "  ", "-identifier", "\n", "-publisher", " ",
                                      "-subject", "  Harbours  ", folder / "Quay Log.txt", folder / "book.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const EpubBook book = ReadEpubBook(folder / "book.epub");
    EXPECT_EQ(book.Metadata("dc:title"), "Quay Log");
    EXPECT_EQ(book.Metadata("dc:identifier").rfind("urn:uuid:", 0), 0u) << book.Metadata("dc:identifier");
    EXPECT_EQ(book.Metadata("dc:subject"), "Harbours");
    // The XML itself is asked here, because an element that is present but empty must fail too.
    // pugixml returns a null node, which tests as false, for a child that does not exist.
    const pugi::xml_node metadata = book.package->child("package").child("metadata");
    EXPECT_FALSE(metadata.child("dc:creator")) << "a blank author is no author";
    EXPECT_FALSE(metadata.child("dc:publisher"));
    EXPECT_EQ(EpubCheckErrors({folder / "book.epub"}), "");
}

TEST(FoliomakeBookInfo, AnUnreadableCoverGivesABookWithoutACover)
{
    TempFolder folder;
    WriteFileBytes(folder / "in.txt", "Body\n");
    WriteFileBytes(folder / "broken.png", "not a picture");
    // One cover does not exist and the other exists but cannot be decoded; both cost the book its
    // cover and nothing else. The second round writes over the book of the first.
    for (const char* cover : {"missing.png", "broken.png"}) {
        SCOPED_TRACE(cover);
        const ToolRun run = RunFoliomake({"-cover", folder / cover, folder / "in.txt", folder / "book.epub"});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors.rfind("foliomake: the book has no cover: ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find(folder / cover), std::string::npos) << run.errors;
        // Exactly one line end means one message per failed cover, with no second complaint from a
        // later step.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        const EpubBook book = ReadEpubBook(folder / "book.epub");
        EXPECT_TRUE(book.Pictures().empty());
        // A cover page left behind would show a picture that is not in the book.
        EXPECT_FALSE(book.entries.count("OEBPS/cover.xhtml"));
        EXPECT_EQ(book.AllText(), "Body\n");
    }
}

// The author is split into two literals because a hex escape takes in every hex digit that
// follows: \x01 directly before the B would become one longer escape.
TEST(FoliomakeBookInfo, TextsThatXmlCannotHoldAreMadeXmlText)
{
    TempFolder folder;
    // The control character is in the file name because the title is taken from there when none is
    // given.
    WriteFileBytes(folder / "in\x02.txt", "Body\n");
    // A control character is dropped; bytes that are no UTF-8 are read as Latin-1.
    const ToolRun run = RunFoliomake({"-author",
                                      "\x01"
                                      "Bj\xF6rn",
                                      folder / "in\x02.txt", folder / "book.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const EpubBook book = ReadEpubBook(folder / "book.epub");
    // Byte F6 cannot stand alone in UTF-8, so it is read as Latin-1 and written as the two bytes
    // C3 B6.
    EXPECT_EQ(book.Metadata("dc:creator"), "Bj\xC3\xB6rn");
    EXPECT_EQ(book.Metadata("dc:title"), "in");
}

TEST(FoliomakeBookInfo, LanguageNamesAndTagsBecomeTags)
{
    // Names become two-letter tags, while pt-BR is a tag already and passes through with its
    // region and letter case.
    const struct {
        const char* given;
        const char* tag;
    } kCases[] = {{"English", "en"}, {"French", "fr"},   {"Italian", "it"}, {"Portuguese", "pt"}, {"Spanish", "es"},
                  {"Korean", "ko"},  {"Japanese", "ja"}, {"Chinese", "zh"}, {"pt-BR", "pt-BR"}};
    TempFolder folder;
    WriteFileBytes(folder / "in.txt", "Body\n");
    for (const auto& language : kCases) {
        SCOPED_TRACE(language.given);
        // Every round writes the same path, so a failed run must end the test here or the next
        // line would read the previous language's book.
        ASSERT_EQ(RunFoliomake({"-language", language.given, folder / "in.txt", folder / "book.epub"}).exitCode, 0);
        EXPECT_EQ(ReadEpubBook(folder / "book.epub").Metadata("dc:language"), language.tag);
    }
}

}  // namespace
