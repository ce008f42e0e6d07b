// HTML as browsers read it, brought into the book through the allow-list: each case's text is kept,
// its markup becomes what ePub 3 allows, and every book passes EPUBCheck.
#include <gtest/gtest.h>
#include <unistd.h>

#include "epub_check.h"
#include "epubcheck_run.h"
#include "foliomake_run.h"
#include "test_documents.h"
#include "words_kept.h"

namespace {

// Runs HTML of many kinds through foliomake and compares the resulting XHTML with fragments that
// must and must not occur in it. Most of the cases sit in a table that one test walks, writing
// each body to the same page but each book to its own file. Two further tests treat right-to-left
// styles and a table with omitted end tags, and also compare the words of the source with those a
// reader finds in the book. Each test hands its finished books to EPUBCheck last, because a page
// can hold the right fragments and still be invalid.
struct HtmlCase {
    const char* label;
    // The word FOLDER in it is replaced by the temporary folder's path before the page is written,
    // since that path is not known when the table is built.
    std::string body;
    // Matched as exact text, so the order of attributes and the blanks inside style values count.
    // Their order in the list does not matter.
    std::vector<std::string> kept;  // in the content page's XHTML
    // Searched for in the whole page, so a fragment listed here must not occur in the markup that
    // foliomake itself puts around the body.
    std::vector<std::string> gone;  // nowhere in it
    // ePub 3 wants a page with inline SVG or MathML declared in the manifest. The empty default
    // lets the other cases leave this out and still checks that nothing is declared needlessly.
    const char* properties = "";    // of the content page's manifest item
};

// Puts the text inside the given number of div elements and a paragraph after them: Nested(2)
// gives two opening tags, the text, two closing tags and the paragraph. The paragraph shows that
// content after the nesting is not lost with it.
std::string Nested(int depth)
{
    std::string html;
    for (int i = 0; i < depth; ++i)
        html += "<div>";
    html += "deep text";
    for (int i = 0; i < depth; ++i)
        html += "</div>";
    return html + "<p>after the depth</p>";
}

// Expected values follow from the input. A font size of +2 counts from HTML's default of 3, which
// makes 5, or x-large. The second id "x" becomes "x-2", and "2 words" becomes "id-2_words" because
// an XML id may neither start with a digit nor hold a blank. A link whose target is refused or
// absent turns into a span, so its words stay. Two neighbouring pictures that are refused leave
// their alternative texts side by side, hence "absoluteurl".
const std::vector<HtmlCase> kCases = {
    {"table with HTML 4 attributes",
     "<table align=center width='80%' border=1 cellpadding=4 cellspacing=2 bgcolor='#EEEEEE' summary='s'>"
     "<tr valign=top><td nowrap width=30 align=right>cell</td></tr></table>",
     {">cell<", "margin-left: auto; margin-right: auto", "width: 80%", "border-width: 1px", "border-spacing: 2px",
      "background-color: #eeeeee", "vertical-align: top", "white-space: nowrap", "width: 30px", "padding: 4px",
      "text-align: right"},
     {"align=", "summary", "bgcolor", "cellpadding", "cellspacing", "valign", "nowrap=", "border=", "width="}},
    {"center, tt and font",
     "<center>Centred</center><p>A <tt>mono</tt> and <font color=red face='Arial' size='+2'>big red</font> word</p>",
     {"<div style=\"text-align: center; \">Centred</div>", "<code>mono</code>", "color: red", "font-family: Arial",
      "font-size: x-large", ">big red</span>"},
     {"<center", "<tt", "<font", "face=", "size="}},
    {"a name as an id, a link to it",
     "<p><a name='part2'>Part two</a> and <a href='#part2'>back to it</a></p>",
     {"<span id=\"part2\">Part two</span>", "<a href=\"#part2\">back to it</a>"},
     {"name="}},
    {"duplicate and malformed ids",
     "<p id='x'>one</p><p id='x'>two</p><p id='2 words'>three</p>",
     {"<p id=\"x\">one</p>", "<p id=\"x-2\">two</p>", "<p id=\"id-2_words\">three</p>"},
     {}},
    {"embed followed by text",
     "<p>Before <embed src='movie.swf'> after it</p><p>and a paragraph</p>",
     {"Before  after it", "and a paragraph"},
     {"embed", "movie"}},
    {"picture element",
     "<picture><source srcset='pic.png' type='image/webp'><img src='pic.png' alt='Harbour'></picture>",
     {"<img src=\"images/picture1.png\" alt=\"Harbour\"/>"},
     {"<picture", "<source", "srcset"}},
    {"wbr", "<p>harbour<wbr>master and the text after</p>", {"harbour<wbr/>master and the text after"}, {}},
    {"300-deep nesting", Nested(300), {"deep text", "after the depth"}, {}},
    {"svg",
     "<p>Figure:</p><svg viewBox='0 0 10 10' onload='x()'><rect width='5' height='5' onclick='steal()'/>"
     "<script>alert(1)</script><foreignObject><p>inside</p></foreignObject><text x='1' y='9'>svg words</text></svg>",
     {"<svg xmlns=\"http://www.w3.org/2000/svg\"", "viewBox=\"0 0 10 10\"", "<rect width=\"5\" height=\"5\"/>",
      ">svg words</text>"},
     {"script", "alert", "onload", "onclick", "foreignObject", "inside"},
     "svg"},
    {"svg that SVG 1.1 refuses as it stands",
     "<svg width='10' height='10'><defs><linearGradient id='g'><stop style='stop-color:#fff'/>"
     "<stop offset='1' stop-color='#000'/></linearGradient></defs><rect width='10' height='10' fill='url(#g)'/>"
     "<path/><circle cx='1'/><g x='3' transform='scale(2)'><rect width='1' height='1' fill-rule='odd'/></g></svg>",
     {"<stop style=\"stop-color: #fff; \" offset=\"0\"/>", "<stop offset=\"1\" stop-color=\"#000\"/>",
      "<g transform=\"scale(2)\"><rect width=\"1\" height=\"1\"/></g>"},
     {"<path", "<circle", "x=\"3\"", "odd"},
     "svg"},
    {"MathML",
     "<p>Sum: <math><mi>x</mi><mo>=</mo><mn>2</mn></math></p>",
     {"<math xmlns=\"http://www.w3.org/1998/Math/MathML\">", "<mi>x</mi>"},
     {},
     "mathml"},
    {"links out of the book",
     "<p><a href='other.html'>another page</a> <a href='/etc/passwd'>a file</a> <a href='ftp://example.org/'>ftp</a> "
     "<a href='https://example.org/a b?c=1&amp;d=2'>a site</a> <a href='mailto:quay@example.org'>mail</a></p>",
     {"<span>another page</span>", "<span>a file</span>", "<span>ftp</span>",
      "<a href=\"https://example.org/a%20b?c=1&amp;d=2\">a site</a>", "<a href=\"mailto:quay@example.org\">mail</a>"},
     {"other.html", "passwd", "ftp:"}},
    {"fragments",
     "<h2 id='known'>Known</h2><p><a href='#missing'>dangling</a> <a href='page.html#known'>to the heading</a></p>",
     {"<span>dangling</span>", "<a href=\"#known\">to the heading</a>"},
     {"missing"}},
    {"javascript in disguise",
     "<p><a href=' javascript:alert(1)'>one</a> <a href='java&#x09;script:alert(2)'>two</a> "
     "<a href='JaVaScRiPt:alert(3)'>three</a> <a href='&#x0A;javascript:alert(4)'>four</a> "
     "<a href='javascript&colon;alert(5)'>five</a> <a href='vbscript:msgbox(6)'>six</a> "
     "<a href='data:text/html,&lt;script&gt;alert(7)&lt;/script&gt;'>seven</a></p>",
     {"<span>one</span>", "<span>two</span>", "<span>three</span>", "<span>four</span>", "<span>five</span>",
      "<span>six</span>", "<span>seven</span>"},
     {"script:", "alert", "msgbox", "data:"}},
    {"formaction, ping and image inputs",
     "<form action='http://evil.example/f'><input type='image' src='http://evil.example/i.png'>"
     "<button formaction='http://evil.example/b'>Press</button></form>"
     "<p><a href='https://example.org/' ping='http://evil.example/p'>pinged</a></p>",
     {"Press", "<a href=\"https://example.org/\">pinged</a>"},
     {"evil.example", "ping=", "formaction", "<input", "<form"}},
    {"pictures outside the document's folder, and addresses that name no relative path",
     "<p>Pictures:</p><img src='../outside.png' alt='above'><img src='link.png' alt='linked'>"
     "<img src='FOLDER/outside.png' alt='absolute'><img src='file:///etc/hostname' alt='url'>"
     "<img src='sub/../pic.png' alt='inside'>",
     {"alt=\"above\"", "alt=\"linked\"", "alt=\"inside\"", "absoluteurl"},
     {"alt=\"absolute\"", "alt=\"url\"", "etc/hostname", "file:"}},
    {"style attributes",
     "<p style='color: red; background: url(http://evil.example/x.png); font-weight: bold; behavior: url(x.htc)'>"
     "styled</p>",
     {"color: red; font-weight: bold; ", ">styled</p>"},
     {"evil", "url(", "behavior"}},
    {"an element's own style after the CSS of its presentational attributes, winning where both speak",
     "<p style='text-align: left; color: navy' align=center>own style</p>"
     "<center style='text-align: right'>centred</center>",
     {"<p style=\"text-align: center; text-align: left; color: navy; \">own style</p>",
      "<div style=\"text-align: center; text-align: right; \">centred</div>"},
     {}},
    {"blocks inside phrasing, text inside lists",
     "<b><div>bold block</div></b><ul>loose text<li>item</li></ul><dl><dt>term alone</dt></dl>",
     {"<div style=\"font-weight: bold; \"><div>bold block</div></div>",
      "<li style=\"list-style-type: none; \">loose text</li>", "<dt>term alone</dt><dd/>"},
     {"<b>"}},
    {"unknown and obsolete elements",
     "<custom-tag>custom text</custom-tag><marquee>moving</marquee><blink>blinking</blink><strike>struck</strike>"
     "<acronym title='t'>acr</acronym><xmp><b>shown</b></xmp><object data='x.swf'><param name=a value=b>fallback"
     "</object><noscript>for readers without scripts</noscript><iframe src='https://example.org/'>frame</iframe>",
     {"custom text", "moving", "blinking", "<s>struck</s>", "<abbr title=\"t\">acr</abbr>",
      "<pre>&lt;b&gt;shown&lt;/b&gt;</pre>", "fallback", "for readers without scripts"},
     {"custom-tag", "<marquee", "<blink", "<strike", "<acronym", "<xmp", "<param", "<object", "<noscript", "iframe",
      "frame"}},
};

TEST(FoliomakeHtmlMarkup, TextIsKeptAndMarkupAllowed)
{
    TempFolder folder;
    // The folder sub stays empty; it exists so that sub/../pic.png is a real path for the file
    // system as well.
    MakeFolders(folder / "in/sub");
    MakePng(folder / "in/pic.png", 4, 4);
    // Lies above the page's folder and is reached in three ways: by "..", through a link inside
    // the folder and by its absolute path. Since the file exists, the absolute path is refused for
    // its form and not for want of a picture.
    MakePng(folder / "outside.png", 4, 4);
    // Asserted, because without the link the "linked" picture would merely be a missing file.
    ASSERT_EQ(symlink((folder / "outside.png").c_str(), (folder / "in/link.png").c_str()), 0);
    std::vector<std::string> books;
    for (size_t i = 0; i < kCases.size(); ++i) {
        const HtmlCase& html = kCases[i];
        SCOPED_TRACE(html.label);
        std::string body = html.body;
        // Each search starts again from the front, so the loop ends only if the folder's path does
        // not itself contain FOLDER. The 6 is the length of that word.
        for (size_t at = body.find("FOLDER"); at != std::string::npos; at = body.find("FOLDER"))
            body.replace(at, 6, folder.path());
        // The name page.html is part of the "fragments" case, which links to page.html#known and
        // expects the link to become a plain #known within the book.
        WriteFileBytes(folder / "in/page.html", "<!DOCTYPE html><html><body>" + body + "</body></html>");
        // Numbered by case, so that no book overwrites another before the check after the loop.
        const std::string book = folder / ("book" + std::to_string(i) + ".epub");
        const ToolRun run = RunFoliomake({folder / "in/page.html", book});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const EpubBook epub = ReadEpubBook(book);
        // Both at() calls throw if the book has no spine page or lacks its entry, which ends the
        // test with a failure instead of reading past the end of a list.
        const std::string page = epub.entries.at(epub.SpinePages().at(0));
        for (const std::string& kept : html.kept)
            EXPECT_NE(page.find(kept), std::string::npos) << "missing " << kept << " in\n" << page;
        for (const std::string& gone : html.gone)
            EXPECT_EQ(page.find(gone), std::string::npos) << "still " << gone << " in\n" << page;
        const pugi::xml_node item =
            epub.package->child("package").child("manifest").find_child_by_attribute("item", "href", "content.xhtml");
        // pugixml returns an empty string for an attribute that is not there, so the default ""
        // matches an item without properties.
        EXPECT_STREQ(item.attribute("properties").value(), html.properties);
        books.push_back(book);
    }
    EXPECT_EQ(EpubCheckErrors(books), "");
}

// ePub's CSS has no direction and unicode-bidi: a style's direction becomes the element's dir,
// unless it has its own, and the rest of the style stays.
TEST(FoliomakeHtmlMarkup, RightToLeftStylesBecomeDirAttributes)
{
    // Between them the elements cover a style that holds nothing but direction properties, one in
    // capitals beside a colour, one that contradicts the element's own dir, an explicit ltr, an
    // inherited direction and a picture. "inherit" names no direction of its own, so that span
    // ends up without a dir.
    const std::string body =
        "<p style=\"direction: rtl; unicode-bidi: embed\">שלום לכל יורדי הים</p>"
        "<div style='color: navy; DIRECTION: RTL'><p>مرحبا بكم في الميناء</p></div>"
        "<p dir='ltr' style='direction: rtl; font-style: italic'>Harbour log in English</p>"
        "<p style='direction: ltr; unicode-bidi: isolate-override'>Quay west</p>"
        "<span style='unicode-bidi: bidi-override; direction: inherit'>Beacon light</span>"
        "<p>Picture <img src='pic.png' alt='Gull' style='direction: rtl'></p>";
    // The words a reader should meet. "Gull" is not among them, because the picture is kept and
    // its alternative text is checked in the markup below.
    const std::string text = "שלום לכל יורדי הים مرحبا بكم في الميناء Harbour log in English Quay west Beacon light "
                             "Picture";
    TempFolder folder;
    MakePng(folder / "pic.png", 4, 4);
    WriteFileBytes(folder / "rtl.html", "<!DOCTYPE html><html><body>" + body + "</body></html>");
    const ToolRun run = RunFoliomake({folder / "rtl.html", folder / "rtl.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const EpubBook book = ReadEpubBook(folder / "rtl.epub");
    const std::string page = book.entries.at(book.SpinePages().at(0));
    // Where a style held nothing else, the style attribute must vanish altogether, as in the first
    // paragraph. The fragments also fix that dir is written before style.
    for (const char* kept : {"<p dir=\"rtl\">שלום לכל יורדי הים</p>",
                             "<div dir=\"rtl\" style=\"color: navy; \"><p>مرحبا بكم في الميناء</p></div>",
                             "<p dir=\"ltr\" style=\"font-style: italic; \">Harbour log in English</p>",
                             "<p dir=\"ltr\">Quay west</p>", "<span>Beacon light</span>",
                             "alt=\"Gull\" dir=\"rtl\""})
        EXPECT_NE(page.find(kept), std::string::npos) << "missing " << kept << " in\n" << page;
    // The search respects case and one input spells the property in capitals, so both spellings
    // are looked for.
    for (const char* gone : {"direction", "DIRECTION", "unicode-bidi"})
        EXPECT_EQ(page.find(gone), std::string::npos) << "still " << gone << " in\n" << page;
    // Checked apart from the fragments, since a fragment can be present while words elsewhere in
    // the page are lost.
    EXPECT_EQ(MissingWords(text, ReadingText(book)), std::vector<std::string>{});
    EXPECT_EQ(EpubCheckErrors({folder / "rtl.epub"}), "");
}

// A table as documents have them, spans, headers, a caption, a nested table and cells of inline
// markup: every word is in the book, none glued to its neighbour.
TEST(FoliomakeHtmlMarkup, ATableKeepsEveryWord)
{
    // Row, cell and header end tags are mostly left out, as HTML allows. The grid has four
    // columns: Aurora spans two rows, so the second row brings three cells of its own, and the
    // nested table fills the last two columns of the Borealis row.
    const std::string table =
        "<table border=1 cellpadding=3><caption>Sailings this week</caption>"
        "<thead><tr><th>Ship<th>Port<th colspan=2>Times</thead>"
        "<tr><td rowspan=2>Aurora<td>Bergen<td>dep 08:15<td>arr 14:40"
        "<tr><td><b>Stavanger</b><td>dep <i>16:05</i><td>arr 19:30"
        "<tr><td>Borealis<td><a href='https://example.org/ports'>Ålesund</a>"
        "<td colspan=2><table><tr><td>Monday<td>Friday</table></td></tr>"
        "<tfoot><tr><td colspan=4>Fares in kroner</td></tr></tfoot></table>";
    TempFolder folder;
    WriteFileBytes(folder / "table.html", "<!DOCTYPE html><html><body>" + table + "</body></html>");
    const ToolRun run = RunFoliomake({folder / "table.html", folder / "table.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::string documentText = table;
    // Each tag gives way to a blank, so the source's cells stay apart as words: "Bergen<td>dep"
    // becomes "Bergen dep". The next search may start at the same place, which now holds the
    // blank. This works because the table has no angle bracket outside its tags or inside an
    // attribute value.
    for (size_t open = documentText.find('<'); open != std::string::npos; open = documentText.find('<', open))
        documentText.replace(open, documentText.find('>', open) + 1 - open, " ");
    EXPECT_EQ(MissingWords(documentText, ReadingText(ReadEpubBook(folder / "table.epub"))), std::vector<std::string>{});
    EXPECT_EQ(EpubCheckErrors({folder / "table.epub"}), "");
}

}  // namespace
