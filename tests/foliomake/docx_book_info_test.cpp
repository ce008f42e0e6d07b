// What a Word document says of itself reaches the book: its headings make the contents list, its
// core properties the title, its language tags the language.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "docx_fixtures.h"
#include "epubcheck_run.h"
#include "words_kept.h"

namespace {

// One line of the contents list: its depth counted from 1, the text of its link, and the link
// target exactly as the navigation document writes it.
struct Entry {
    int level;
    std::string title;
    std::string href;

    // Lets EXPECT_EQ compare whole vectors, so a wrong order or count fails as surely as a wrong
    // title.
    bool operator==(const Entry& other) const
    {
        return level == other.level && title == other.title && href == other.href;
    }
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// Entry; without it a failed comparison prints raw bytes.
std::ostream& operator<<(std::ostream& out, const Entry& entry)
{
    return out << "{" << entry.level << ", " << entry.title << ", " << entry.href << "}";
}

// Pushes an item before going into its nested list, so the flat result keeps reading order. The
// recursion ends by itself: a missing "ol" gives a null pugixml node, which has no children to
// loop over.
void CollectEntries(pugi::xml_node list, int level, std::vector<Entry>& into)
{
    for (pugi::xml_node item : list.children("li")) {
        // For a missing link pugixml returns empty strings instead of null pointers, so the entry
        // turns up blank in the comparison.
        into.push_back({level, item.child("a").text().get(), item.child("a").attribute("href").value()});
        CollectEntries(item.child("ol"), level + 1, into);
    }
}

// The navigation document's contents list, nested entries with their depth.
std::vector<Entry> ContentsList(const EpubBook& book)
{
    pugi::xml_document navigation;
    // The folder is joined without a slash, so it has to end in one or be empty. A book without
    // this entry makes at() throw, which fails the test.
    const std::string& bytes = book.entries.at(book.packageFolder + "nav.xhtml");
    navigation.load_buffer(bytes.data(), bytes.size());
    // pugixml does not resolve namespaces, so "epub:type" is matched with its prefix as literal
    // text. If no node matches, toc is null and the list comes back empty.
    const pugi::xml_node toc = navigation.find_node([](pugi::xml_node node) {
        return std::string(node.name()) == "nav" && std::string(node.attribute("epub:type").value()) == "toc";
    });
    std::vector<Entry> entries;
    CollectEntries(toc.child("ol"), 1, entries);
    return entries;
}

// Each style tests another way to be, or not to be, a heading. Heading1 has an outline level,
// which counts from 0, so 0 means level 1. "berschrift2" is known only by its name "heading 2",
// and Pilot only through the style it is based on. Part has a level without a heading's name.
// Quiet has level 9, which is body text.
const char kHeadingStyles[] =
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:pPr><w:outlineLvl "
    "w:val=\"0\"/>"
    "</w:pPr><w:rPr><w:b/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"berschrift2\"><w:name w:val=\"heading 2\"/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Pilot\"><w:name w:val=\"Pilot heading\"/><w:basedOn "
    "w:val=\"berschrift2\"/>"
    "</w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Part\"><w:name w:val=\"Part\"/><w:pPr><w:outlineLvl "
    "w:val=\"0\"/></w:pPr>"
    "</w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Quiet\"><w:name w:val=\"Quiet\"/><w:pPr><w:outlineLvl "
    "w:val=\"9\"/></w:pPr>"
    "</w:style>";

TEST(FoliomakeDocxInfo, HeadingsMakeTheContentsList)
{
    TempFolder folder;
    DocxFixture document;
    document.styles = kHeadingStyles;
    // The odd inputs are deliberate: a note mark inside a heading, a double space, a heading
    // holding just a blank, and a Heading3 style that kHeadingStyles does not define.
    document.body = StyledParagraph("Title", TextRun("Harbour Guide")) +
                    StyledParagraph("Heading1", TextRun("Arrivals") + "<w:r><w:footnoteReference w:id=\"1\"/></w:r>") +
                    Paragraph(TextRun("Boats arrive at dawn.")) +
                    StyledParagraph("berschrift2", TextRun("Night  berths")) +
                    StyledParagraph("Pilot", TextRun("Pilots")) + StyledParagraph("Quiet", TextRun("Not a heading")) +
                    StyledParagraph("Part", TextRun("Departures")) + StyledParagraph("Heading1", TextRun(" ")) +
                    StyledParagraph("Heading3", TextRun("Tides"));
    document.footnotes = "<w:footnote w:id=\"1\">" + Paragraph(TextRun("Mostly.")) + "</w:footnote>";
    const DocxBook converted = ConvertDocx(folder, "guide.docx", document);
    ASSERT_EQ(converted.run.exitCode, 0);

    // Levels here are nesting depths, not heading ranks: Tides is an h3, yet sits at depth 2
    // because no h2 stands between it and Departures. The blank heading takes neither an entry nor
    // a number, so Departures is 5 and Tides 6. The note mark stays out of "Arrivals", and the
    // double space shrinks to one.
    const std::vector<Entry> expected = {
        {1, "Harbour Guide", "content.xhtml#fm-heading-1"}, {1, "Arrivals", "content.xhtml#fm-heading-2"},
        {2, "Night berths", "content.xhtml#fm-heading-3"},  {2, "Pilots", "content.xhtml#fm-heading-4"},
        {1, "Departures", "content.xhtml#fm-heading-5"},    {2, "Tides", "content.xhtml#fm-heading-6"}};
    EXPECT_EQ(ContentsList(converted.book), expected);
    pugi::xml_document page;
    ASSERT_TRUE(page.load_buffer(converted.page.data(), converted.page.size()));
    // Runs parallel to expected, so a new entry there needs its element here at the same index.
    const char* const kElements[] = {"h1", "h1", "h2", "h2", "h1", "h3"};
    for (size_t i = 0; i < expected.size(); ++i) {
        // Keeps what follows the '#': "content.xhtml#fm-heading-3" gives "fm-heading-3".
        const std::string id = expected[i].href.substr(expected[i].href.find('#') + 1);
        const pugi::xml_node heading =
            page.find_node([&id](pugi::xml_node node) { return id == node.attribute("id").value(); });
        // An id that is not on the page yields a null node with an empty name, so a dangling link
        // fails here.
        EXPECT_STREQ(heading.name(), kElements[i]) << id;
        // Compares just the first five characters of the heading's first text, "Night" for "Night
        // berths", so the spacing inside the heading on the page does not matter.
        EXPECT_EQ(std::string(heading.child_value()).find(expected[i].title.substr(0, 5)), 0u) << id;
    }
    EXPECT_NE(converted.page.find("<p>Not a heading</p>"), std::string::npos) << converted.page;
    EXPECT_EQ(MissingWords("Harbour Guide Arrivals Boats arrive at dawn. Night berths Pilots Not a heading Departures "
                           "Tides Mostly.",
                           converted.text),
              std::vector<std::string>{});

    // Without headings the contents list still needs an entry: the book's title, here the file
    // name without its extension, linking to the page with no fragment.
    DocxFixture plain;
    plain.body = Paragraph(TextRun("No heading here."));
    const DocxBook withoutHeadings = ConvertDocx(folder, "plain.docx", plain);
    ASSERT_EQ(withoutHeadings.run.exitCode, 0);
    EXPECT_EQ(ContentsList(withoutHeadings.book), (std::vector<Entry>{{1, "plain", "content.xhtml"}}));
    EXPECT_EQ(MissingWords("No heading here.", withoutHeadings.text), std::vector<std::string>{});
    EXPECT_EQ(EpubCheckErrors({converted.path, withoutHeadings.path}), "");
}

TEST(FoliomakeDocxInfo, TitleAndLanguageComeFromTheDocumentUnlessGiven)
{
    // Three languages for three kinds of script. The cases below expect the script of the words to
    // choose among them.
    const std::string defaults = "<w:docDefaults><w:rPrDefault><w:rPr><w:lang w:val=\"en-US\" w:eastAsia=\"ja-JP\" "
                                 "w:bidi=\"ar-SA\"/></w:rPr></w:rPrDefault></w:docDefaults>";
    // The default paragraph style applies to paragraphs that name no style. Added after the
    // defaults, its es-ES must win over their en-US.
    const std::string normal = "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
                               "w:val=\"Normal\"/><w:rPr><w:lang w:val=\"es-ES\"/></w:rPr></w:style>";
    const struct {
        const char* label;
        std::string core;
        std::string styles;
        std::string body;
        std::string words;
        std::vector<std::string> options;
        // "logbook" is the file's name without its extension, expected when the core title is
        // missing or blank.
        const char* title;
        // The first run with visible words decides: "Gezeiten" gives de-DE although a blank run
        // precedes it and a French one follows. No language, or "x-none", gives "en".
        const char* language;
    } kCases[] = {
        {"the core title and the defaults' language",
         "<dc:title>Harbour Log</dc:title>",
         defaults,
         Paragraph(TextRun("Tide tables")),
         "Tide tables",
         {},
         "Harbour Log",
         "en-US"},
        {"the first words' own language",
         "",
         defaults,
         Paragraph(TextRun("  ") + TextRun("Gezeiten", "<w:lang w:val=\"de-DE\"/>") +
                   TextRun(" heute", "<w:lang w:val=\"fr-FR\"/>")),
         "Gezeiten heute",
         {},
         "logbook",
         "de-DE"},
        {"East Asian words take the East Asian language",
         "<dc:title>\xE6\x97\xA5\xE6\x9C\xAC</dc:title>",
         defaults,
         Paragraph(TextRun("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x9C\xAC")),
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x9C\xAC",
         {},
         "\xE6\x97\xA5\xE6\x9C\xAC",
         "ja-JP"},
        {"right-to-left words take theirs",
         "",
         defaults,
         Paragraph(TextRun("\xD9\x85\xD9\x8A\xD9\x86\xD8\xA7\xD8\xA1")),
         "\xD9\x85\xD9\x8A\xD9\x86\xD8\xA7\xD8\xA1",
         {},
         "logbook",
         "ar-SA"},
        {"the language of the paragraph style",
         "",
         defaults + normal,
         Paragraph(TextRun("Mareas")),
         "Mareas",
         {},
         "logbook",
         "es-ES"},
        {"a document that names neither", "", "", Paragraph(TextRun("Quiet log")), "Quiet log", {}, "logbook", "en"},
        {"a blank title and no language",
         "<dc:title>  </dc:title>",
         "<w:docDefaults><w:rPrDefault><w:rPr><w:lang w:val=\"x-none\"/></w:rPr></w:rPrDefault></w:docDefaults>",
         Paragraph(TextRun("Blank")),
         "Blank",
         {},
         "logbook",
         "en"},
        {"the command line wins",
         "<dc:title>Harbour Log</dc:title>",
         defaults,
         Paragraph(TextRun("Given")),
         "Given",
         {"-title", "Chosen title", "-language", "German"},
         "Chosen title",
         "de"},
    };
    TempFolder folder;
    std::vector<std::string> books;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        // Each case converts a file called logbook.docx, because that name is the expected title
        // of several; a folder of its own keeps the cases apart.
        TempFolder inner(folder.path());
        DocxFixture document;
        document.coreProperties = c.core;
        document.styles = c.styles;
        document.body = c.body;
        const DocxBook converted = ConvertDocx(inner, "logbook.docx", document, c.options);
        // ConvertDocx has already recorded the failure, so the remaining cases can still run.
        if (converted.run.exitCode != 0)
            continue;
        EXPECT_EQ(converted.book.Metadata("dc:title"), c.title);
        EXPECT_EQ(converted.book.Metadata("dc:language"), c.language);
        EXPECT_EQ(MissingWords(c.words, converted.text), std::vector<std::string>{});
        // Every case writes logbook.epub, so each book is copied to the outer folder under its own
        // name, book0.epub first, for the joint check after the loop.
        books.push_back(folder / ("book" + std::to_string(books.size()) + ".epub"));
        WriteFileBytes(books.back(), ReadFileBytes(converted.path));
    }
    EXPECT_EQ(EpubCheckErrors(books), "");
}

}  // namespace
