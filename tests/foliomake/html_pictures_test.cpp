// Pictures of HTML pages as manuals and Sphinx lay them out, beside and above the page: relative
// paths are followed wherever they lead, each picture from outside the page's folder named on
// standard error; absolute paths, file: addresses, devices and kernel files stay out, their
// alternative text kept. SVG pictures are kept, cleaned and mended so that the book is valid; EMF
// and WMF pictures are described.
#include <gtest/gtest.h>
#include <unistd.h>

#include "epub_check.h"
#include "epubcheck_run.h"
#include "foliomake_run.h"
#include "test_documents.h"
#include "words_kept.h"

namespace {

// Checks which pictures of an HTML page reach the book, what stands in for the others and what
// foliomake prints about them. Tests lay out folders, links and picture files, then convert
// through ConvertPage, which returns the run, the book and the content page together, or run the
// tool directly when options are needed. Messages on standard error are compared whole, so a
// missing, repeated or extra line fails. A picture that is left out is looked for by its
// alternative text, and every book finally goes through EPUBCheck.
struct ConvertedPage {
    ToolRun run;
    EpubBook book;
    std::string page;  // the content page's XHTML
};

// Both parameters are paths, html naming the page to convert and book the ePub to write. If the
// book has no spine page, page stays empty. Failures are recorded with EXPECT, since ASSERT needs
// a function that returns nothing.
ConvertedPage ConvertPage(const std::string& html, const std::string& book)
{
    const ToolRun run = RunFoliomake({html, book});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    ConvertedPage converted{run, ReadEpubBook(book), ""};
    if (!converted.book.SpinePages().empty())
        converted.page = converted.book.entries[converted.book.SpinePages()[0]];
    return converted;
}

// Moves on by one character after each match, so overlapping occurrences count too: "aa" occurs
// twice in "aaa".
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(FoliomakeHtmlPictures, RelativePathsAreFollowedWhereverTheyLead)
{
    TempFolder folder;
    const std::string html = folder / "docs/html";
    MakeFolders(html + "/_static");
    MakeFolders(html + "/library");
    MakeFolders(folder / "docs/images");
    MakePng(folder / "docs/images/a.png", 6, 4);
    MakePng(html + "/_static/b.png", 4, 6);
    MakePng(folder / "elsewhere.png", 3, 3);
    // Behind an ordinary picture name this leads to a device that never runs out of bytes, so
    // trying to read it to its end would not finish.
    ASSERT_EQ(symlink("/dev/zero", (html + "/zero.png").c_str()), 0);
    // The name looks like a picture's, but the target is text the kernel makes up on reading.
    ASSERT_EQ(symlink("/proc/self/status", (html + "/status.png").c_str()), 0);
    // A link's relative target counts from the folder that holds the link: three steps up from
    // docs/html/library is the temporary folder, where elsewhere.png lies.
    ASSERT_EQ(symlink("../../../elsewhere.png", (html + "/library/linked.png").c_str()), 0);
    // Eight pictures are asked for. Three use a followed relative path to a real picture; the
    // other five are an absolute path, a file address, the two links to system files and a name
    // without a file.
    WriteFileBytes(html + "/page.html",
                   "<p>Manual</p><img src='../images/a.png' alt='Diagram A'><img src='_static/b.png' alt='Logo B'>"
                   "<img src='../images/a.png' alt='Diagram A again'><img src='" + folder / "docs/images/a.png" +
                       "' alt='Absolute path'><img src='file://" + folder / "docs/images/a.png" +
                       "' alt='File address'><img src='zero.png' alt='A device'><img src='status.png' "
                       "alt='A kernel file'><img src='missing.png' alt='Missing one'><p>End</p>");
    WriteFileBytes(html + "/library/module.html",
                   "<p>Module</p><img src='../_static/b.png' alt='Sphinx logo'><img src='linked.png' alt='Linked'>");

    const std::string pageBook = folder / "page.epub", moduleBook = folder / "module.epub";
    const ConvertedPage page = ConvertPage(html + "/page.html", pageBook);
    // The message gives the resolved path, without the "..", and comes once although the page
    // shows a.png twice. b.png lies below the page's folder and goes unmentioned, and so do the
    // five that are refused.
    EXPECT_EQ(page.run.errors, "foliomake: a picture from outside the document's folder: " +
                                   folder / "docs/images/a.png" + "\n");
    // a.png once though shown twice, and b.png.
    EXPECT_EQ(page.book.Pictures().size(), 2u);
    EXPECT_EQ(Count(page.page, "<img"), 3u) << page.page;
    for (const char* alt : {"alt=\"Diagram A\"", "alt=\"Logo B\"", "alt=\"Diagram A again\""})
        EXPECT_NE(page.page.find(alt), std::string::npos) << alt << " in\n" << page.page;
    const std::string text = page.book.AllText();
    for (const char* kept : {"Absolute path", "File address", "A device", "A kernel file", "Missing one"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;

    const ConvertedPage module = ConvertPage(html + "/library/module.html", moduleBook);
    // The same b.png counts as outside here, because module.html lies one folder deeper, beside
    // _static. The linked picture is judged and named by its target, not by the link's place in
    // the page's own folder. The lines follow the order of the pictures in the page.
    EXPECT_EQ(module.run.errors, "foliomake: a picture from outside the document's folder: " + html +
                                     "/_static/b.png\nfoliomake: a picture from outside the document's folder: " +
                                     folder / "elsewhere.png" + "\n");
    EXPECT_EQ(module.book.Pictures().size(), 2u);
    EXPECT_EQ(Count(module.page, "<img"), 2u) << module.page;
    EXPECT_EQ(EpubCheckErrors({pageBook, moduleBook}), "");
}

TEST(FoliomakeHtmlPictures, IgnoredPicturesLeaveTheirAlternativeText)
{
    TempFolder folder;
    MakePng(folder / "a.png", 4, 4);
    WriteFileBytes(folder / "page.html", "<p>Text</p><img src='a.png' alt='Harbour map'>");
    // Run directly, because ConvertPage passes no options.
    const ToolRun run = RunFoliomake({"-igimages", folder / "page.html", folder / "page.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const EpubBook book = ReadEpubBook(folder / "page.epub");
    EXPECT_TRUE(book.Pictures().empty());
    EXPECT_NE(book.AllText().find("Harbour map"), std::string::npos);
    EXPECT_EQ(EpubCheckErrors({folder / "page.epub"}), "");
}

// EMF and WMF pictures are described as Word's and RTF's are: their alternative text stands in
// their place, and the run says once why it draws none of them.
TEST(FoliomakeHtmlPictures, MetafilesAreDescribedAndNamedOnce)
{
    TempFolder folder;
    const std::string html = folder / "docs/html";
    MakeFolders(html);
    MakeFolders(folder / "docs/shared");
    WriteFileBytes(html + "/chart.emf", EmfBytes());
    // WmfBytes is called with both values, so both kinds of WMF it can make are tried.
    WriteFileBytes(html + "/logo.wmf", WmfBytes(true));
    WriteFileBytes(html + "/icon.wmf", WmfBytes(false));
    // Lies outside the page's folder. Since the expected message below is the metafile one alone,
    // a metafile from outside must not be reported as an outside picture as well.
    WriteFileBytes(folder / "docs/shared/seal.emf", EmfBytes());
    MakePng(html + "/map.png", 4, 4);
    WriteFileBytes(html + "/page.html",
                   "<p>Chart <img src='chart.emf' alt='Tide chart'> logo <img src='logo.wmf' alt='Old logo'> "
                   "again <img src='chart.emf' alt='Tide chart again'> icon <img src='icon.wmf' alt='Ferry icon'> "
                   "seal <img src='../shared/seal.emf' alt='Harbour seal'> map <img src='map.png' alt='Quay map'></p>");
    const std::string words = "Chart logo again icon seal map";
    // The alternative texts of the five places where a metafile stood. "Quay map" is left out, as
    // that picture is kept.
    const std::string descriptions = "Tide chart Old logo Tide chart again Ferry icon Harbour seal";

    const ConvertedPage page = ConvertPage(html + "/page.html", folder / "page.epub");
    // One message for the whole run, though four metafiles stand in five places.
    EXPECT_EQ(page.run.errors, kMetafilesLeftOut);
    EXPECT_EQ(page.book.Pictures().size(), 1u);
    // The descriptions take the pictures' places inside the sentence, as plain text with the
    // blanks around them intact. The map is the sixth picture in the page but becomes picture1, so
    // those left out use up no number.
    EXPECT_NE(page.page.find("<p>Chart Tide chart logo Old logo again Tide chart again icon Ferry icon seal Harbour "
                             "seal map <img src=\"images/picture1.png\" alt=\"Quay map\"/></p>"),
              std::string::npos)
        << page.page;
    EXPECT_EQ(MissingWords(words + " " + descriptions, ReadingText(page.book)), std::vector<std::string>{});

    // Pictures left out on request are not read, so nothing is said of them.
    const ToolRun ignored = RunFoliomake({"-igimages", html + "/page.html", folder / "ignored.epub"});
    ASSERT_EQ(ignored.exitCode, 0) << ignored.errors;
    EXPECT_EQ(ignored.errors, "");
    EXPECT_EQ(MissingWords(words + " " + descriptions, ReadingText(ReadEpubBook(folder / "ignored.epub"))),
              std::vector<std::string>{});
    EXPECT_EQ(EpubCheckErrors({folder / "page.epub", folder / "ignored.epub"}), "");
}

// One SVG file and what its cleaned copy in the book must and must not contain. The drawing is a
// complete file, root element included, and the fragments are compared with the picture's own
// entry, not with the page.
struct SvgCase {
    const char* label;
    std::string drawing;
    std::vector<std::string> kept;  // in the picture file
    std::vector<std::string> gone;  // nowhere in it
};

// Leaves the svg element open, so each drawing that starts with it has to close it. Being a char
// array, it is made a std::string before literals are added to it.
const char kSvgStart[] = "<?xml version='1.0' encoding='UTF-8'?>\n"
                         "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                         "width='64' height='64' viewBox='0 0 64 64'>";

// A stop without an offset gets offset 0. References to an id within the drawing stay, as with
// url(#blue) and #kept, while those to other addresses go. A use that points to a missing id loses
// the reference but remains as an element. The last drawing names its elements with a prefix,
// which the result drops in favour of a default namespace; it also loses the fill-rule whose value
// SVG does not know and the path that has no data.
const std::vector<SvgCase> kSvgCases = {
    {"a plain drawing",
     std::string(kSvgStart) + "<title>Plain</title><rect x='1' y='2' width='30' height='20' fill='#306998'/>"
                              "<circle cx='40' cy='40' r='8' stroke='black' stroke-width='2'/></svg>",
     {"<title>Plain</title>", "<rect x=\"1\" y=\"2\" width=\"30\" height=\"20\" fill=\"#306998\"/>",
      "<circle cx=\"40\" cy=\"40\" r=\"8\" stroke=\"black\" stroke-width=\"2\"/>"},
     {}},
    {"a gradient stop without its offset",
     std::string(kSvgStart) +
         "<defs><linearGradient id='blue' x1='0' y1='0' x2='1' y2='1'><stop style='stop-color:#5a9fd4'/>"
         "<stop offset='1' stop-color='#306998'/></linearGradient></defs>"
         "<path d='M 4 4 L 60 4 L 32 60 Z' style='fill:url(#blue);stroke:none'/></svg>",
     {"<stop style=\"stop-color: #5a9fd4; \" offset=\"0\"/>", "<stop offset=\"1\" stop-color=\"#306998\"/>",
      "style=\"fill: url(#blue); stroke: none; \""},
     {}},
    {"scripts, links and outside references",
     std::string(kSvgStart) +
         "<script>alert(1)</script><rect width='5' height='5' onclick='steal()' fill='url(http://evil.example/f)'/>"
         "<a xlink:href='https://evil.example/'><text x='1' y='9'>linked words</text></a>"
         "<image xlink:href='https://evil.example/i.png' width='5' height='5'/>"
         "<use xlink:href='https://evil.example/s.svg#x'/><defs><rect id='kept' width='2' height='2'/></defs>"
         "<use xlink:href='#kept' x='3'/><use xlink:href='#nowhere' y='4'/>"
         "<g style='fill:url(https://evil.example/p);stroke:red'><text x='2' y='20'>drawn words</text></g>"
         "<foreignObject><p xmlns='http://www.w3.org/1999/xhtml'>html inside</p></foreignObject></svg>",
     {"<use xlink:href=\"#kept\" x=\"3\"/>", "<use y=\"4\"/>", "<g style=\"stroke: red; \">", "drawn words"},
     {"script", "alert", "onclick", "evil", "image", "foreignObject", "html inside", "nowhere"}},
    {"an editor's own markup",
     "<svg:svg xmlns:svg='http://www.w3.org/2000/svg' xmlns:inkscape='http://www.inkscape.org/namespaces/inkscape' "
     "xmlns:sodipodi='http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd' width='10' height='10' "
     "inkscape:version='1.2'><sodipodi:namedview pagecolor='#ffffff'/><svg:metadata><rdf:RDF "
     "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'/></svg:metadata>"
     "<svg:g inkscape:label='Layer 1' inkscape:groupmode='layer' id='layer1'><svg:rect width='4' height='4' "
     "sodipodi:nodetypes='cccc' fill-rule='sometimes'/><svg:path/><svg:text x='1' y='8' text-anchor='middle'>"
     "layer words</svg:text></svg:g></svg:svg>",
     {"<svg xmlns=\"http://www.w3.org/2000/svg\"", "<g id=\"layer1\"><rect width=\"4\" height=\"4\"/>",
      "<text x=\"1\" y=\"8\" text-anchor=\"middle\">layer words</text>"},
     {"inkscape", "sodipodi", "metadata", "RDF", "<path", "fill-rule", "svg:"}},
};

TEST(FoliomakeHtmlPictures, SvgPicturesAreKeptCleanedAndValid)
{
    TempFolder folder;
    std::string html = "<p>Drawings</p>";
    for (size_t i = 0; i < kSvgCases.size(); ++i) {
        // The index ties file, alternative text and case together, so the loop below can match
        // each picture in the book to its case.
        WriteFileBytes(folder / ("drawing" + std::to_string(i) + ".svg"), kSvgCases[i].drawing);
        html += "<img src='drawing" + std::to_string(i) + ".svg' alt='drawing " + std::to_string(i) + "'>";
    }
    // Markup that is no drawing is no picture.
    WriteFileBytes(folder / "page.svg", "<html><body><p>not a drawing</p></body></html>");
    // Without the SVG namespace the root is not an SVG element to an XML reader, whatever its
    // name.
    WriteFileBytes(folder / "unnamespaced.svg", "<svg width='4' height='4'><rect width='4' height='4'/></svg>");
    html += "<img src='page.svg' alt='an XHTML page'><img src='unnamespaced.svg' alt='no namespace'>";
    WriteFileBytes(folder / "page.html", html);

    const ConvertedPage page = ConvertPage(folder / "page.html", folder / "page.epub");
    // The two files that are not taken as drawings are passed over without a message.
    EXPECT_EQ(page.run.errors, "");
    // Six pictures were asked for and the four drawings remain. Asserted, because the loop indexes
    // the book's pictures by case.
    ASSERT_EQ(page.book.Pictures().size(), kSvgCases.size());
    for (size_t i = 0; i < kSvgCases.size(); ++i) {
        const SvgCase& svg = kSvgCases[i];
        SCOPED_TRACE(svg.label);
        // The book counts pictures from 1 and the cases from 0, so drawing0.svg becomes
        // picture1.svg.
        const std::string name = "OEBPS/images/picture" + std::to_string(i + 1) + ".svg";
        EXPECT_EQ(page.book.Pictures()[i], name);
        EXPECT_NE(page.page.find("<img src=\"images/picture" + std::to_string(i + 1) + ".svg\" alt=\"drawing " +
                                 std::to_string(i) + "\"/>"),
                  std::string::npos)
            << page.page;
        // A picture without an entry counts as empty text, so the missing fragments are reported
        // instead of an exception ending the test.
        const std::string drawing = page.book.entries.count(name) ? page.book.entries.at(name) : "";
        for (const std::string& kept : svg.kept)
            EXPECT_NE(drawing.find(kept), std::string::npos) << "missing " << kept << " in\n" << drawing;
        for (const std::string& gone : svg.gone)
            EXPECT_EQ(drawing.find(gone), std::string::npos) << "still " << gone << " in\n" << drawing;
    }
    const pugi::xml_node item = page.book.package->child("package").child("manifest").find_child_by_attribute(
        "item", "href", "images/picture1.svg");
    // The manifest must declare the type as well, since a reading system goes by it and not by the
    // file's ending.
    EXPECT_STREQ(item.attribute("media-type").value(), "image/svg+xml");
    EXPECT_NE(page.book.AllText().find("an XHTML page"), std::string::npos);
    EXPECT_NE(page.book.AllText().find("no namespace"), std::string::npos);
    EXPECT_EQ(EpubCheckErrors({folder / "page.epub"}), "");
}

}  // namespace
