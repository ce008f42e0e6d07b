// A Word document becomes the book a reader of the document expects: every word, apart where
// Word shows them apart, once, with its notes, pictures, emphasis, lists, tables, links and breaks.
#include <gtest/gtest.h>

#include "docx_fixtures.h"
#include "epubcheck_run.h"
#include "foliomake_run.h"
#include "test_documents.h"
#include "words_kept.h"

namespace {

// ListBullet carries its numbering in the style, pointing at numId 2 of kNumbering, so a case that
// uses it must set both. Strong makes text bold with no direct formatting on the run.
const char kStyles[] =
    "<w:docDefaults><w:rPrDefault><w:rPr><w:lang w:val=\"en-GB\"/></w:rPr></w:rPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"ListBullet\"><w:name w:val=\"List Bullet\"/>"
    "<w:basedOn w:val=\"Normal\"/><w:pPr><w:numPr><w:numId w:val=\"2\"/></w:numPr></w:pPr></w:style>"
    "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:name w:val=\"Strong\"/><w:rPr><w:b/></w:rPr></w:style>";

// numId 1: numbers, then letters one level in; numId 2: bullets.
const char kNumbering[] =
    "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
    "<w:lvlText w:val=\"%1.\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"lowerLetter\"/>"
    "<w:lvlText w:val=\"%2)\"/></w:lvl></w:abstractNum>"
    "<w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/><w:lvlText "
    "w:val=\"\xE2\x80\xA2\"/>"
    "</w:lvl></w:abstractNum>"
    "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num><w:num w:numId=\"2\"><w:abstractNumId "
    "w:val=\"1\"/></w:num>";

// Puts the numbering directly on the paragraph. The first argument is a numId and levels count
// from 0, so ListParagraph(1, 1, "Hemp") is a lettered item one level in.
std::string ListParagraph(int numbering, int level, const std::string& text)
{
    return Paragraph(TextRun(text), "<w:numPr><w:ilvl w:val=\"" + std::to_string(level) + "\"/><w:numId w:val=\"" +
                                        std::to_string(numbering) + "\"/></w:numPr>");
}

// Returns what goes inside a run, so the caller supplies the surrounding w:r. The box holds a
// whole paragraph, which therefore ends up nested inside the paragraph it is anchored in.
std::string TextBox(const std::string& text)
{
    return "<w:drawing><wp:anchor><wp:docPr id=\"5\" name=\"Text Box 5\"/><a:graphic><a:graphicData "
           "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp><wps:txbx>"
           "<w:txbxContent>" +
           Paragraph(TextRun(text)) +
           "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>";
}

// The older VML form of the same box, which stands in the fallback beside TextBox in the choice.
// Like TextBox, it belongs inside a run.
std::string VmlTextBox(const std::string& text)
{
    return "<w:pict><v:shape id=\"box\" type=\"#_x0000_t202\"><v:textbox><w:txbxContent>" + Paragraph(TextRun(text)) +
           "</w:txbxContent></v:textbox></v:shape></w:pict>";
}

// A complex field spread over five runs: begin, instruction, separate, result, end. Only the
// result is meant for the reader. The instruction is element text, so its quotes need no escaping.
std::string Field(const std::string& instruction, const std::string& result)
{
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">" + instruction +
           "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + TextRun(result) +
           "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// An empty text still gives an empty paragraph, because WordprocessingML requires a cell to
// contain one. The properties carry the merging, such as gridSpan or vMerge.
std::string Cell(const std::string& properties, const std::string& text)
{
    return "<w:tc><w:tcPr>" + properties + "</w:tcPr>" + Paragraph(text.empty() ? "" : TextRun(text)) + "</w:tc>";
}

// One document with what its book must and must not contain. Members left at their defaults ask
// for nothing, except pictures, which is compared in every case.
struct ContentCase {
    const char* label = "";
    DocxFixture document;
    std::string words;                // what a reader of the document sees
    std::vector<std::string> markup;  // each in the content page
    std::vector<std::string> once;    // each exactly once in the book's text
    std::vector<std::string> absent;  // none in the content page
    // A case that embeds pictures must raise this, and any other case fails if a picture turns up
    // in its book.
    size_t pictures = 0;
};

// Each block builds a fresh ContentCase, so no setting carries over from one to the next. The
// label is shown when an expectation fails.
std::vector<ContentCase> Cases()
{
    std::vector<ContentCase> cases;
    {
        ContentCase c;
        c.label = "a space in a run of its own";
        // The blank run is the point: dropping it would join "Salmon" and "Sold". The tab is a
        // character inside w:t, not a w:tab element, and is expected unchanged.
        c.document.body =
            Paragraph(TextRun("Salmon") + TextRun(" ") + TextRun("Sold out") + TextRun("\t") + TextRun("today"));
        c.words = "Salmon Sold out today";
        c.markup = {"<p>Salmon Sold out\ttoday</p>"};
        cases.push_back(c);
    }
    {
        ContentCase c;
        c.label = "a text box is read once, from the choice";
        // The same words stand in the choice and in the fallback. Reading both would double them,
        // and reading neither would lose them.
        c.document.body =
            Paragraph(TextRun("Notice:") + "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">" +
                      TextBox("Harbour closed at noon") + "</mc:Choice><mc:Fallback>" +
                      VmlTextBox("Harbour closed at noon") + "</mc:Fallback></mc:AlternateContent></w:r>");
        c.words = "Notice: Harbour closed at noon";
        // The box's paragraph follows the one it is anchored in, since an HTML p cannot contain
        // another p.
        c.markup = {"<p>Notice:</p><p>Harbour closed at noon</p>"};
        // MissingWords looks for lost words; this entry is what catches the box being read twice.
        c.once = {"Harbour closed at noon"};
        cases.push_back(c);
    }
    {
        ContentCase c;
        c.label = "a choice in a namespace it does not know gives way to the fallback";
        // The w14 prefix is declared on the part, yet the choice must still be refused, so a
        // declared prefix alone is not enough. Here the alternatives wrap whole runs, while in the
        // case before they sit inside one.
        c.document.body =
            Paragraph("<mc:AlternateContent><mc:Choice Requires=\"w14\">" + TextRun("Choice words") +
                      "</mc:Choice><mc:Fallback>" + TextRun("Fallback words") + "</mc:Fallback></mc:AlternateContent>");
        c.words = "Fallback words";
        c.once = {"Fallback words"};
        c.absent = {"Choice"};
        cases.push_back(c);
    }
    {
        ContentCase c;
        c.label = "the main part where the package relationships name it";
        // Moves the main part out of word/, so that a converter with a fixed path would fail.
        // WriteDocx then puts its relationships in content/_rels/main.xml.rels.
        c.document.mainPart = "content/main.xml";
        c.document.body = Paragraph(TextRun("Ledger kept elsewhere ") + InlinePicture("rPicture", "Ledger page"));
        // The target is relative to the main part's folder: from content/, "../media/ledger.png"
        // leads to media/ledger.png, the name used for the media entry.
        c.document.relationships = {{"rPicture", "image", "../media/ledger.png"}};
        c.document.media = {{"media/ledger.png", PictureBytes("PNG")}};
        c.words = "Ledger kept elsewhere";
        c.markup = {"Ledger kept elsewhere <img src=\"images/picture1.png\" alt=\"Ledger page\"/>"};
        c.pictures = 1;
        cases.push_back(c);
    }
    {
        ContentCase c;
        c.label = "footnotes and endnotes become ePub notes";
        // Both references use id 1 on purpose: footnotes and endnotes have separate ids, so
        // looking both up in one table would mix the notes up.
        c.document.body =
            Paragraph(TextRun("Cod landed") + "<w:r><w:footnoteReference w:id=\"1\"/></w:r>" + TextRun(" and sold") +
                      "<w:r><w:endnoteReference w:id=\"1\"/></w:r>" + TextRun("."));
        c.document.footnotes = "<w:footnote w:id=\"1\">" +
                               Paragraph("<w:r><w:footnoteRef/></w:r>" + TextRun(" Counted at the quay.")) +
                               "</w:footnote>";
        // A second paragraph checks that a note keeps all its paragraphs inside one aside.
        c.document.endnotes = "<w:endnote w:id=\"1\">" +
                              Paragraph("<w:r><w:endnoteRef/></w:r>" + TextRun(" Prices from the market.")) +
                              Paragraph(TextRun("Second paragraph of the note.")) + "</w:endnote>";
        c.words = "Cod landed and sold. Counted at the quay. Prices from the market. Second paragraph of the note.";
        // The book numbers both kinds in one sequence by where they are referred to, so the
        // footnote becomes 1 and the endnote 2. Reference and note link to each other, and the
        // back link stands where the note's own mark was.
        c.markup = {
            "<p>Cod landed<sup><a epub:type=\"noteref\" id=\"fm-noteref-1\" href=\"#fm-note-1\">1</a></sup> and "
            "sold<sup><a epub:type=\"noteref\" id=\"fm-noteref-2\" href=\"#fm-note-2\">2</a></sup>.</p>",
            "<aside epub:type=\"footnote\" id=\"fm-note-1\"><p><a href=\"#fm-noteref-1\">1</a> Counted at the "
            "quay.</p></aside>",
            "<aside epub:type=\"footnote\" id=\"fm-note-2\"><p><a href=\"#fm-noteref-2\">2</a> Prices from the "
            "market.</p><p>Second paragraph of the note.</p></aside>"};
        c.once = {"Counted at the quay", "Prices from the market"};
        cases.push_back(c);
    }
    {
        ContentCase c;
        c.label = "embedded pictures are drawn where they stand";
        c.document.body = Paragraph(TextRun("Before ") + InlinePicture("rPng", "Quay at dawn") + TextRun(" between ") +
                                    InlinePicture("rJpeg", "Boats") + TextRun(" after"));
        // Targets are relative to word/, the folder of the main part, while the media entries
        // below are named from the root of the package.
        c.document.relationships = {{"rPng", "image", "media/image1.png"}, {"rJpeg", "image", "media/image2.jpeg"}};
        c.document.media = {{"word/media/image1.png", PictureBytes("PNG")},
                            {"word/media/image2.jpeg", PictureBytes("JPEG")}};
        c.words = "Before between after";
        // Pictures are renamed by their order in the text, and the .jpeg file is expected with the
        // extension .jpg.
        c.markup = {"<p>Before <img src=\"images/picture1.png\" alt=\"Quay at dawn\"/> between <img "
                    "src=\"images/picture2.jpg\" alt=\"Boats\"/> after</p>"};
        c.pictures = 2;
        cases.push_back(c);
    }
    {
        ContentCase c;
        c.label = "bold, italic, underline and strike, direct and from a character style";
        c.document.styles = kStyles;
        // Plain blanks between the runs force each format to close before the next one opens. The
        // "unbold" run switches bold and underline off by value, so testing merely whether the
        // elements are present would format it wrongly.
        c.document.body = Paragraph(
            TextRun("plain ") + TextRun("bold", "<w:b/>") + TextRun(" ") + TextRun("italic", "<w:i/>") + TextRun(" ") +
            TextRun("under", "<w:u w:val=\"single\"/>") + TextRun(" ") + TextRun("struck", "<w:strike/>") +
            TextRun(" ") + TextRun("all", "<w:b/><w:i/><w:u w:val=\"double\"/><w:dstrike/>") + TextRun(" ") +
            TextRun("unbold", "<w:b w:val=\"0\"/><w:u w:val=\"none\"/>") + TextRun(" ") +
            TextRun("strong", "<w:rStyle w:val=\"Strong\"/>"));
        c.words = "plain bold italic under struck all unbold strong";
        // When formats combine, the tags nest in the order b, i, u, s. Double underline and double
        // strike give the same tags as the single ones.
        c.markup = {"<p>plain <b>bold</b> <i>italic</i> <u>under</u> <s>struck</s> <b><i><u><s>all</s></u></i></b> "
                    "unbold <b>strong</b></p>"};
        cases.push_back(c);
    }
    {
        ContentCase c;
        c.label = "numbered and bulleted lists, nested, numbered on after an interruption";
        c.document.styles = kStyles;
        c.document.numbering = kNumbering;
        // "Meanwhile" interrupts the first list. "Tide" gets its bullet from the paragraph and
        // "Wind" from its style, yet both must share one list.
        c.document.body = ListParagraph(1, 0, "Nets") + ListParagraph(1, 0, "Ropes") + ListParagraph(1, 1, "Hemp") +
                          ListParagraph(1, 1, "Sisal") + Paragraph(TextRun("Meanwhile")) +
                          ListParagraph(1, 0, "Hooks") + ListParagraph(2, 0, "Tide") +
                          StyledParagraph("ListBullet", TextRun("Wind"));
        c.words = "Nets Ropes Hemp Sisal Meanwhile Hooks Tide Wind";
        // Nets is 1 and Ropes 2; the lettered items count on a level of their own, so Hooks goes
        // on with start="3". The nested list sits inside the li of Ropes, as HTML requires.
        c.markup = {
            "<ol><li>Nets</li><li>Ropes<ol type=\"a\"><li>Hemp</li><li>Sisal</li></ol></li></ol><p>Meanwhile</p>"
            "<ol start=\"3\"><li>Hooks</li></ol><ul><li>Tide</li><li>Wind</li></ul>"};
        cases.push_back(c);
    }
    {
        ContentCase c;
        c.label = "a table with cells merged across and down";
        // The first row spans both columns. In the second, "Cod" starts a vertical merge, and the
        // bare vMerge in the third continues it.
        c.document.body = "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid><w:tr>" +
                          Cell("<w:gridSpan w:val=\"2\"/>", "Catch") + "</w:tr><w:tr>" +
                          Cell("<w:vMerge w:val=\"restart\"/>", "Cod") + Cell("", "3 t") + "</w:tr><w:tr>" +
                          Cell("<w:vMerge/>", "") + Cell("", "4 t") + "</w:tr></w:tbl>" + Paragraph(TextRun("After"));
        c.words = "Catch Cod 3 t 4 t After";
        // The continuing cell disappears from the third row and is counted in Cod's rowspan of 2;
        // written out as a cell, it would push "4 t" one column to the right.
        c.markup = {"<table><tr><td colspan=\"2\"><p>Catch</p></td></tr><tr><td rowspan=\"2\"><p>Cod</p></td><td><p>3 "
                    "t</p></td></tr><tr><td><p>4 t</p></td></tr></table><p>After</p>"};
        cases.push_back(c);
    }
    {
        ContentCase c;
        c.label = "links keep the safe-link rules";
        // Covers three sources of links: a relationship, an anchor and a field. A script target or
        // an anchor without a bookmark loses its link and keeps its words.
        c.document.body =
            Paragraph(
                TextRun("See ") + "<w:hyperlink r:id=\"rQuay\"><w:r><w:t>the quay</w:t></w:r></w:hyperlink>" +
                TextRun(", ") + "<w:hyperlink r:id=\"rScript\"><w:r><w:t>a script</w:t></w:r></w:hyperlink>" +
                TextRun(", ") + "<w:hyperlink w:anchor=\"moorings\"><w:r><w:t>moorings</w:t></w:r></w:hyperlink>" +
                TextRun(", ") + "<w:hyperlink w:anchor=\"nowhere\"><w:r><w:t>a lost place</w:t></w:r></w:hyperlink>" +
                TextRun(", ") + Field(" HYPERLINK \"https://example.org/tides\" \\o \"Tides\" ", "the tides") +
                TextRun(" and ") + Field(" HYPERLINK \"javascript:alert(1)\" ", "a field script") + TextRun(", ") +
                "<w:hyperlink r:id=\"rMarket\"><w:r><w:t>the market</w:t></w:r></w:hyperlink>") +
            Paragraph("<w:bookmarkStart w:id=\"0\" w:name=\"moorings\"/>" + TextRun("Moorings are free.") +
                      "<w:bookmarkEnd w:id=\"0\"/>");
        // rMarket leaves out the external flag, so its TargetMode is not written, and the web
        // address must become a link all the same.
        c.document.relationships = {{"rQuay", "hyperlink", "https://example.org/quay", true},
                                    {"rScript", "hyperlink", "javascript:alert(1)", true},
                                    {"rMarket", "hyperlink", "https://example.org/market"}};
        c.words = "See the quay, a script, moorings, a lost place, the tides and a field script, the market Moorings "
                  "are free.";
        // The bookmark turns into an empty span whose id is the target of "#moorings".
        c.markup = {
            "<p>See <a href=\"https://example.org/quay\">the quay</a>, a script, <a href=\"#moorings\">moorings</a>, "
            "a lost place, <a href=\"https://example.org/tides\">the tides</a> and a field script, <a "
            "href=\"https://example.org/market\">the market</a></p>"
            "<p><span id=\"moorings\"/>Moorings are free.</p>"};
        // Neither a refused target nor a field's instruction may show up anywhere in the page's
        // markup.
        c.absent = {"javascript", "nowhere", "HYPERLINK"};
        cases.push_back(c);
    }
    {
        ContentCase c;
        c.label = "line and page breaks";
        // Three ways to start a page: a break in the middle of a paragraph, a paragraph holding
        // nothing but a break, and the pageBreakBefore property.
        c.document.body = Paragraph(TextRun("Low tide") + "<w:r><w:br/></w:r>" + TextRun("High tide") +
                                    "<w:r><w:br w:type=\"page\"/></w:r>" + TextRun("Next day")) +
                          Paragraph("<w:r><w:br w:type=\"page\"/></w:r>") + Paragraph(TextRun("Third day")) +
                          Paragraph(TextRun("Fourth day"), "<w:pageBreakBefore/>");
        c.words = "Low tide High tide Next day Third day Fourth day";
        const std::string newPage = "<p style=\"page-break-before: always; break-before: page\">";
        // The break inside the first paragraph splits it in two, and the paragraph with only a
        // break passes it on to "Third day". Matching all of this as one string also rules out an
        // empty p in between.
        c.markup = {"<p>Low tide<br/>High tide</p>" + newPage + "Next day</p>" + newPage + "Third day</p>" + newPage +
                    "Fourth day</p>"};
        cases.push_back(c);
    }
    return cases;
}

// Moves on by one character after each match, so overlapping ones count too: "aa" occurs twice in
// "aaa". An empty part would match at every position.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(FoliomakeDocx, WhatTheDocumentShowsReachesTheBook)
{
    TempFolder folder;
    std::vector<std::string> books;
    int number = 0;
    for (const ContentCase& c : Cases()) {
        SCOPED_TRACE(c.label);
        // The counter is raised first, giving case1.docx, case2.docx and so on. Different names
        // keep every book on disk until the check after the loop.
        const DocxBook converted = ConvertDocx(folder, "case" + std::to_string(++number) + ".docx", c.document);
        // The failed exit code is already recorded in ConvertDocx, and the checks below would only
        // add noise about an empty page.
        if (converted.run.exitCode != 0)
            continue;
        books.push_back(converted.path);
        EXPECT_EQ(MissingWords(c.words, converted.text), std::vector<std::string>{}) << converted.page;
        for (const std::string& markup : c.markup)
            EXPECT_NE(converted.page.find(markup), std::string::npos) << "no " << markup << " in\n" << converted.page;
        // Counts in the reading text of the whole book, while the markup above and the absent
        // words below are looked up in the content page.
        for (const std::string& text : c.once)
            EXPECT_EQ(Occurrences(converted.text, text), 1u) << text << " in\n" << converted.text;
        for (const std::string& text : c.absent)
            EXPECT_EQ(converted.page.find(text), std::string::npos) << text << " in\n" << converted.page;
        EXPECT_EQ(converted.book.Pictures().size(), c.pictures);
    }
    // All books are checked together after the loop, so a message here comes without a case label.
    EXPECT_EQ(EpubCheckErrors(books), "");
}

// A package that cannot be read must end in exit code 1, a message with the precise cause, and no
// output file.
TEST(FoliomakeDocx, DamagedPackagesAreErrorsWithoutABook)
{
    // Names word/main.xml instead of the usual word/document.xml, so that the cases can tell
    // whether the relationships are followed.
    const std::string relationships =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/main.xml\"/></Relationships>";
    const std::string document = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                 "<w:body><w:p><w:r><w:t>Words</w:t></w:r></w:p></w:body></w:document>";
    // The first two cases do contain a readable word/document.xml. They pass only if the converter
    // reports the fault instead of falling back to that familiar name.
    const struct {
        const char* label;
        std::map<std::string, std::string> entries;
        const char* why;  // after the document's path
    } kCases[] = {
        {"package relationships that name no main part",
         {{"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>"},
          {"word/document.xml", document}},
         ": its package names no main document"},
        {"a main part that is missing",
         {{"_rels/.rels", relationships}, {"word/document.xml", document}},
         ": its main document word/main.xml is missing"},
        {"a main part that is no XML",
         {{"_rels/.rels", relationships}, {"word/main.xml", "<w:document><w:body>"}},
         ": word/main.xml is no well-formed XML (Start-end tags mismatch)"},
    };
    TempFolder folder;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        // Each turn replaces the file of the one before, because the archive is opened with
        // truncation.
        WriteZipEntries(folder / "damaged.docx", c.entries);
        // Calls the tool directly because ConvertDocx expects exit code 0 and would record a
        // failure.
        const ToolRun run = RunFoliomake({folder / "damaged.docx", folder / "damaged.epub"});
        EXPECT_EQ(run.exitCode, 1);
        // The entire error output is compared, so one extra line fails too. The slash binds
        // tighter than the plus, so the path is joined first and then placed in the message.
        EXPECT_EQ(run.errors, "foliomake: cannot read the Word document " + folder / "damaged.docx" + c.why + "\n");
        // The name is shared by all cases, so a book left by one would fail the later ones as
        // well.
        EXPECT_FALSE(FileExists(folder / "damaged.epub"));
    }
}

}  // namespace
