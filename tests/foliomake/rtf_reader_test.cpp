// Small RTF documents, each showing one way a reader could lose or garble what the document holds:
// every word a reader of the document sees must be in the book, the book's markup must keep the
// document's structure, and every book must pass EPUBCheck.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "epub_check.h"
#include "epubcheck_run.h"
#include "foliomake_run.h"
#include "test_documents.h"
#include "words_kept.h"

namespace {

// The RTF document's header: one font, a colour table and a style sheet to be left out.
std::string Rtf(const std::string& body)
{
    // The first brace stays open through all three parts and is closed at the end, so the body
    // must balance its own braces, apart from those in binary data. The font name and the style
    // name double as bait: a reader that takes the header for text would put Arial or Normal into
    // the book. A document that needs another header, such as a different code page, is written
    // out in full instead.
    return R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss\fcharset0 Arial;}}{\colortbl;\red255\green0\blue0;})"
           R"({\stylesheet{\s0 Normal;}})" +
           body + "}";
}

// One document and what its book must hold. The words in seen are checked against the book's
// reading text, while markup and notMarkup are searched for as plain substrings of the page, so
// they have to match the converter's output to the letter, down to attribute order and self-closed
// tags.
struct RtfCase {
    const char* label;
    std::string rtf;
    std::string seen;                    // the text a reader of the document sees
    std::vector<std::string> markup;     // in the book's page, as written there
    std::vector<std::string> notMarkup;  // nowhere in the book's page
};

const std::vector<RtfCase> kStructureCases = {
    // Tables.
    {"cells and rows stay apart",
     Rtf(R"(\trowd\cellx2000\cellx4000\pard\intbl Name\cell Price\cell\row)"
         R"(\trowd\cellx2000\cellx4000\pard\intbl Salmon\cell 12\cell\row\pard Sold out\par)"),
     "Name Price Salmon 12 Sold out",
     {"<table><tr><td><p>Name</p></td><td><p>Price</p></td></tr><tr><td><p>Salmon</p></td><td><p>12</p></td></tr>"
      "</table><p>Sold out</p>"},
     {}},
    {"cells of paragraphs not marked as in a table",
     Rtf(R"(Name\cell Price\cell\row After\par)"),
     "Name Price After",
     {"<table><tr><td><p>Name</p></td><td><p>Price</p></td></tr></table><p>After</p>"},
     {}},
    {"empty cells keep their places",
     Rtf(R"(\pard\intbl A\cell\cell C\cell\row\pard)"),
     "A C",
     {"<tr><td><p>A</p></td><td/><td><p>C</p></td></tr>"},
     {}},
    {"row properties written after the cells, as Word writes them",
     Rtf(R"(\pard\intbl{A\cell}{B\cell}\pard\intbl{\trowd\cellx1000\cellx2000\row})"
         R"(\pard\intbl{C\cell}{D\cell}\pard\intbl{\trowd\cellx1000\cellx2000\row}\pard After\par)"),
     "A B C D After",
     {"<table><tr><td><p>A</p></td><td><p>B</p></td></tr><tr><td><p>C</p></td><td><p>D</p></td></tr></table>"
      "<p>After</p>"},
     {}},
    {"a paragraph between two tables keeps them apart",
     Rtf(R"(\pard\intbl One\cell\row\pard\par\pard\intbl Two\cell\row\pard)"),
     "One Two",
     {"<table><tr><td><p>One</p></td></tr></table><table><tr><td><p>Two</p></td></tr></table>"},
     {}},
    {"a cell of several paragraphs",
     Rtf(R"(\pard\intbl First line\par Second line\cell\row\pard)"),
     "First line Second line",
     {"<td><p>First line</p><p>Second line</p></td>"},
     {}},
    {"a nested table inside a cell, without the text for readers that know none",
     Rtf(R"(\pard\intbl\itap2 Inner A\nestcell Inner B\nestcell)"
         R"({\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow}{\nonesttables Inner A Inner B\par})"
         R"(\pard\intbl\itap1 Outer\cell\pard\intbl{\trowd\cellx3000\row}\pard After\par)"),
     "Inner A Inner B Outer After",
     {"<table><tr><td><table><tr><td><p>Inner A</p></td><td><p>Inner B</p></td></tr></table><p>Outer</p></td></tr>"
      "</table><p>After</p>"},
     {}},

    // \uN and the characters standing in for it.
    {"a control word stands in for a \\uN character",
     Rtf(R"({\listtext\u8226\tab}First item\par)"),
     "\xE2\x80\xA2 First item",
     {"<p>\xE2\x80\xA2\tFirst item</p>"},
     {}},
    {"the characters standing in for \\uN end with their group",
     Rtf(R"(Price {\u8364}5 today\par)"),
     "Price \xE2\x82\xAC" "5 today",
     {"<p>Price \xE2\x82\xAC" "5 today</p>"},
     {}},
    {"\\ucN characters stand in: escapes, control symbols and words alike",
     Rtf(R"({\uc2 Caf\u233\'65\'27} au lait, {\uc3 na\u239\~\-\'69ve}, {\uc0 d\u233 j\u224  vu}\par)"),
     "Caf\xC3\xA9 au lait, na\xC3\xAFve, d\xC3\xA9j\xC3\xA0 vu",
     {"<p>Caf\xC3\xA9 au lait, na\xC3\xAFve, d\xC3\xA9j\xC3\xA0 vu</p>"},
     {"Caf\xC3\xA9" "e", "Caf\xC3\xA9'"}},
    {"\\uN characters that XML cannot hold are left out",
     Rtf(R"(Null\u0? and bell\u7? and\u-2? more\par)"),
     "Null and bell and more",
     {"<p>Null and bell and more</p>"},
     {}},
    {"a character beyond 16 bits as a surrogate pair",
     Rtf(R"(Rare \u-10176?\u-9216?ideograph\par)"),
     "Rare \xF0\xA0\x80\x80ideograph",
     {"<p>Rare \xF0\xA0\x80\x80ideograph</p>"},
     {"\xEF\xBF\xBD"}},

    // Notes.
    {"a footnote becomes a note",
     Rtf(R"(Salmon{\super\chftn}{\footnote\pard\plain{\super\chftn} Caught in May.} is sold out.\par)"),
     "Salmon is sold out. Caught in May.",
     {"<p>Salmon<sup><a epub:type=\"noteref\"", " is sold out.</p>", "<aside epub:type=\"footnote\"",
      "</a> Caught in May.</p></aside>"},
     {"Salmon Caught"}},
    {"a footnote in a table cell",
     Rtf(R"(\pard\intbl Fish{\footnote Wild, never farmed.}\cell Price\cell\row\pard)"),
     "Fish Price Wild, never farmed.",
     {"<td><p>Fish<sup><a epub:type=\"noteref\"", "</a></sup></p></td><td><p>Price</p></td>",
      "</a> Wild, never farmed.</p></aside>"},
     {}},

    // Characters and emphasis.
    {"special hyphens and spaces",
     Rtf(R"(co\-operate, non\_breaking and 10\~kg\par)"),
     "co\xC2\xADoperate, non\xE2\x80\x91" "breaking and 10\xC2\xA0kg",
     {"<p>co\xC2\xADoperate, non\xE2\x80\x91" "breaking and 10\xC2\xA0kg</p>"},
     {}},
    {"bold, italic, underline and strike",
     Rtf(R"(Plain \b bold\b0 , \i italic\i0 , {\ul under}, {\strike struck}, {\b\i both}\par)"),
     "Plain bold, italic, under, struck, both",
     {"<p>Plain <b>bold</b>, <i>italic</i>, <u>under</u>, <s>struck</s>, <b><i>both</i></b></p>"},
     {}},
    {"emphasis ends with its group and with \\plain",
     Rtf(R"({\b bold} plain \i slanted\plain  upright\par)"),
     "bold plain slanted upright",
     {"<p><b>bold</b> plain <i>slanted</i> upright</p>"},
     {}},

    // Raised and lowered text runs on from the word before it, as it is read.
    {"superscript and subscript, raised and lowered",
     Rtf(R"(Normal{\super super}{\sub sub}, mc\super 2\nosupersub  and H{\dn4 2}O{\up6  up}{\up0  level}\par)"),
     "Normalsupersub, mc2 and H2O up level",
     {"<p>Normal<sup>super</sup><sub>sub</sub>, mc<sup>2</sup> and H<sub>2</sub>O<sup> up</sup> level</p>"},
     {}},
    {"a note's text stands on the line where its reference is raised",
     Rtf(R"(Cod{\super\chftn{\footnote Landed at dawn.}} sold\par)"),
     "Cod sold Landed at dawn.",
     {"<p>Cod<sup><a epub:type=\"noteref\"", "</a> Landed at dawn.</p></aside>"},
     {"<sup>Landed", "<sup> Landed"}},

    // Paragraphs and breaks.
    {"paragraphs, line breaks and empty paragraphs",
     Rtf(R"(One\par Two\line still two\par\par\pard Three\par)"),
     "One Two still two Three",
     {"<p>One</p><p>Two<br/>still two</p><p>Three</p>"},
     {"<p/>"}},
    {"a page break",
     Rtf(R"(Before\page After\par)"),
     "Before After",
     {"<p style=\"page-break-after: always\">Before</p><p>After</p>"},
     {}},

    // What is no text of the document, and what only looks so.
    {"a character style marked \\* keeps its text, as StarWriter writes it",
     R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times;}}\pard{\f0\i0\*\cs7 The quick brown fox jumps over the lazy dog}\par)"
     R"(\pard Second paragraph.\par})",
     "The quick brown fox jumps over the lazy dog Second paragraph.",
     {"<p>The quick brown fox jumps over the lazy dog</p><p>Second paragraph.</p>"},
     {}},
    {"tables, a picture that cannot be read, fields' instructions and unknown destinations are left out",
     Rtf(R"({\info{\author Someone}{\company Quayside}}{\*\generator Handwritten;}{\*\unknownthing hidden})"
         R"({\pict\pngblip 89504e47}{\field{\*\fldinst HYPERLINK "http://example.org"}{\fldrslt Visit the site}})"
         R"({\header Running head\par}\par)"),
     "Visit the site",
     {"<p>Visit the site</p>"},
     {"Someone", "Quayside", "Handwritten", "hidden", "89504e47", "HYPERLINK", "Running head", "Arial", "Normal"}},
    {"binary data is passed over, braces and all",
     Rtf(R"({\pict\bin4 }}{{}After the picture\par)"),
     "After the picture",
     {"<p>After the picture</p>"},
     {}},
};

// The book's page, as written.
std::string PageMarkup(const EpubBook& book)
{
    // Looked up with find, because a book without the page should show up as markup not found,
    // with the case's label, and not as an exception from at.
    const auto page = book.entries.find(book.packageFolder + "content.xhtml");
    return page == book.entries.end() ? "" : page->second;
}

// Converts the document into folder/document.epub.
ToolRun Convert(const TempFolder& folder, const std::string& rtf, std::vector<std::string> options = {})
{
    // The names are fixed, so a second conversion in the same folder would write over the first;
    // callers give each conversion a folder of its own. The name also shows in results: a document
    // without a title gives a book titled "document".
    WriteFileBytes(folder / "document.rtf", rtf);
    // Options come first on the command line, then the document, then the book.
    options.push_back(folder / "document.rtf");
    options.push_back(folder / "document.epub");
    const ToolRun run = RunFoliomake(options);
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value. A
    // failed run is recorded here and the caller carries on, so it may go on to read a book that
    // was not written.
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return run;
}

// For callers that need only the book: converts without options and gives the book's path. The
// run's standard error is not looked at, only its exit code, in Convert.
std::string Converted(const TempFolder& folder, const std::string& rtf)
{
    Convert(folder, rtf);
    return folder / "document.epub";
}

TEST(FoliomakeRtf, KeepsTheWordsAndStructureOfTheDocument)
{
    // Holds a copy of each case's book until the one EPUBCheck run after the loop; the folder
    // inside the loop belongs to a single case.
    TempFolder books;
    std::vector<std::string> written;
    for (const RtfCase& document : kStructureCases) {
        SCOPED_TRACE(document.label);
        TempFolder folder;
        const EpubBook book = ReadEpubBook(Converted(folder, document.rtf));
        // This finds lost words only. Text that should have been left out, or that stands in the
        // wrong place, is caught by the two searches of the markup below.
        EXPECT_EQ(MissingWords(document.seen, ReadingText(book)), std::vector<std::string>{});
        const std::string markup = PageMarkup(book);
        for (const std::string& expected : document.markup)
            EXPECT_NE(markup.find(expected), std::string::npos) << "no " << expected << " in:\n" << markup;
        for (const std::string& unexpected : document.notMarkup)
            EXPECT_EQ(markup.find(unexpected), std::string::npos) << unexpected << " in:\n" << markup;
        // Numbered by the books kept so far, 0.epub for the first, because each conversion gives
        // its book the same name.
        written.push_back(books / (std::to_string(written.size()) + ".epub"));
        WriteFileBytes(written.back(), ReadFileBytes(folder / "document.epub"));
    }
    // Run once for all the books, so a complaint here is not tied to a case by SCOPED_TRACE; the
    // number in the file name gives its place in the table.
    EXPECT_EQ(EpubCheckErrors(written), "");
}

// As RtfCase, but for what the book says about itself: title and language are compared whole with
// the book's metadata, not searched for.
struct InfoCase {
    const char* label;
    std::string rtf;
    std::string seen;
    std::string title;     // the book's, "document" when named after the file
    std::string language;  // the book's
};

// The numbers after \deflang and \lang are Windows language identifiers, 1036 for fr-FR. The
// second case brings its own header because its bytes are in code page 1251, where CF is the first
// letter of the Russian title, D0 9F in UTF-8. In the third, seven German words outweigh one
// English word and the default language 1033. In the fourth, \langfe gives the language of the
// East Asian characters, which outnumber the two Latin letters. An unknown code falls back to
// "en", and a title of spaces counts as none.
const std::vector<InfoCase> kInfoCases = {
    {"title and default language",
     Rtf(R"(\deflang1036{\info{\title Journal du port \u8212? mai}{\author Quai}}Bonjour\par)"),
     "Bonjour", "Journal du port \xE2\x80\x94 mai", "fr-FR"},
    {"a title in the document's code page",
     R"({\rtf1\ansi\ansicpg1251\deflang1049{\info{\title \'cf\'f0\'e8\'e2\'e5\'f2}}\'cc\'e8\'f0\par})",
     "\xD0\x9C\xD0\xB8\xD1\x80", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "ru-RU"},
    {"the language of most of the text",
     Rtf(R"(\deflang1033{\lang1031 Guten Tag, wie geht es Ihnen heute?}\par{\lang1033 Hello}\par)"),
     "Guten Tag, wie geht es Ihnen heute? Hello", "document", "de-DE"},
    {"East Asian text in its own language",
     Rtf(R"(\deflang1033\deflangfe1041{\info{\title \u26085?\u26412?\u12398?\u26412?}})"
         R"({\lang1033\langfe1041 \u26085?\u26412?\u35486?\u12398?\u25991?\u31456? ok}\par)"),
     "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0 ok",
     "\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xAE\xE6\x9C\xAC", "ja-JP"},
    {"neither title nor language", Rtf("Plain words\\par"), "Plain words", "document", "en"},
    {"a language code the table lacks, and a blank title",
     Rtf(R"(\deflang9999{\info{\title   }}Words\par)"), "Words", "document", "en"},
};

TEST(FoliomakeRtf, TheBookTakesTheDocumentsTitleAndLanguage)
{
    TempFolder books;
    std::vector<std::string> written;
    for (const InfoCase& document : kInfoCases) {
        SCOPED_TRACE(document.label);
        TempFolder folder;
        // Converted runs to its end before the book is read, and its folder lasts until the end of
        // this pass of the loop.
        const EpubBook book = ReadEpubBook(Converted(folder, document.rtf));
        EXPECT_EQ(MissingWords(document.seen, ReadingText(book)), std::vector<std::string>{});
        EXPECT_EQ(book.Metadata("dc:title"), document.title);
        EXPECT_EQ(book.Metadata("dc:language"), document.language);
        written.push_back(books / (std::to_string(written.size()) + ".epub"));
        WriteFileBytes(written.back(), ReadFileBytes(folder / "document.epub"));
    }
    // Title and language end up in the package file, so this also shows that both were written in
    // a form EPUBCheck accepts.
    EXPECT_EQ(EpubCheckErrors(written), "");
}

// A picture's data as Word writes it, hex digits in lines; these lines break inside bytes too.
std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char byte : bytes) {
        // The high half comes first. The cast is needed because char may be signed: the byte 0x89
        // that starts a PNG would otherwise be negative and its shift would index before the
        // table. With it, 0x89 gives the digits 8 and 9.
        hex += kDigits[static_cast<unsigned char>(byte) >> 4];
        hex += kDigits[static_cast<unsigned char>(byte) & 0xF];
        if (hex.size() % 65 == 64)
            hex += "\r\n";
    }
    return hex;
}

// A picture with the description Word gives it, in its picture properties.
std::string Picture(const std::string& format, const std::string& description, const std::string& data)
{
    // The three braces after the description close \sv, \sp and \picprop, so what follows belongs
    // to \pict again. The format is given as control words with their backslashes, and the space
    // after it ends the last of them without being data. The description is pasted in as RTF, so
    // it may hold escapes but no loose braces.
    return R"({\pict{\*\picprop{\sp{\sn wzDescription}{\sv )" + description + "}}}" + format + " " + data + "}";
}

// One document with pictures and what two conversions of it must give. The words in seen have to
// be in the book either way; those in described are there in the plain run and gone with
// -igimages, which is why the two are kept apart.
struct PictureCase {
    const char* label;
    std::string rtf;
    std::string seen;                   // the words of the document's text
    std::string described;              // the descriptions standing for pictures the book cannot show
    std::vector<std::string> pictures;  // the bytes of the book's pictures, in order
    // Pictures are numbered in the book from 1, with an extension that follows their kind, and alt
    // carries the description, or stays empty when the document has none.
    std::string markup;                 // in the book's page
    // Compared whole, so an empty string demands that the run reports nothing.
    std::string errors;                 // on standard error
};

// A function and not a constant like the tables above, so the pictures are made when the test runs
// and not while the program is starting.
std::vector<PictureCase> PictureCases()
{
    // The same bytes go into the document and into the expected pictures, so a picture must come
    // out unchanged, whether it went in as hex digits or as binary data.
    const std::string png = PictureBytes("PNG");
    const std::string jpeg = PictureBytes("JPEG");
    // Serves in two roles. As the older form beside a PNG it must be passed over in silence, so
    // those cases expect no errors; as the document's only form of a picture it must be described
    // and reported, which is the case that expects kMetafilesLeftOut.
    const std::string wmf = WmfBytes(false);
    // Binary data follows \bin, its exact byte count and one space. The count has to come from the
    // data's size, since the reader relies on it to find the end; the bytes may contain braces and
    // backslashes that are not RTF.
    return {
        {"a PNG in hex as Word writes it, its older form for older readers left out",
         Rtf(R"(Map {\*\shppict)" +
             Picture(R"(\picw16\pich10\pngblip{\*\blipuid 00ff00ff00ff00ff})", "Quay map", Hex(png)) +
             R"(}{\nonshppict{\pict\wmetafile8\picw16\pich10 )" + Hex(wmf) + R"(}} shown\par)"),
         "Map shown", "", {png},
         "<p>Map <img src=\"images/picture1.png\" alt=\"Quay map\"/> shown</p>", ""},
        {"a JPEG as binary data, in a table cell",
         Rtf(R"(\pard\intbl Photo {\pict\jpegblip\bin)" + std::to_string(jpeg.size()) + " " + jpeg +
             R"(}\cell Price\cell\row\pard)"),
         "Photo Price", "", {jpeg},
         "<td><p>Photo <img src=\"images/picture1.jpg\" alt=\"\"/></p></td><td><p>Price</p></td>", ""},
        {"a floating shape's picture, described after it, its result for older readers left out",
         Rtf(R"(Before {\shp{\*\shpinst\shpleft0\shptop0{\sp{\sn shapeType}{\sv 75}})"
             R"({\sp{\sn pib}{\sv {\pict\pngblip )" + Hex(png) + R"(}}}{\sp{\sn wzDescription}{\sv Harbour plan}}})"
             R"({\shprslt\par\pard{\pict\wmetafile8 )" + Hex(wmf) + R"(}\par}} after\par)"),
         "Before after", "", {png},
         "<p>Before <img src=\"images/picture1.png\" alt=\"Harbour plan\"/> after</p>", ""},
        {"an embedded object shows its result",
         Rtf(R"(See {\object\objemb{\*\objclass Paint.Picture}\objw16\objh10{\*\objdata 0105000002000000})"
             R"({\result {\pict\pngblip )" + Hex(png) + R"(}}} here\par)"),
         "See here", "", {png},
         "<p>See <img src=\"images/picture1.png\" alt=\"\"/> here</p>", ""},
        {"EMF and WMF pictures are described, and named on standard error",
         Rtf("Chart " + Picture("\\emfblip", "Tide chart", Hex(EmfBytes())) + " and " +
             Picture("\\wmetafile8", "Old logo", Hex(wmf)) + "\\par"),
         "Chart and", "Tide chart Old logo", {},
         "<p>Chart Tide chart and Old logo</p>", kMetafilesLeftOut},
        {"a picture of another kind is described, its description in the document's code page",
         Rtf("Sketch: " + Picture("\\macpict", "Caf\\'e9 plan", "0011ffee") + "\\par"),
         "Sketch:", "Caf\xC3\xA9 plan", {},
         "<p>Sketch: Caf\xC3\xA9 plan</p>", ""},
    };
}

TEST(FoliomakeRtf, PicturesAreKeptInPlaceOrDescribed)
{
    TempFolder books;
    std::vector<std::string> written;
    // Copies a conversion's book into the folder that outlasts the loop. Each case calls it twice,
    // for the plain run and for the one with -igimages, so both books reach EPUBCheck.
    const auto keep = [&](const TempFolder& folder) {
        written.push_back(books / (std::to_string(written.size()) + ".epub"));
        WriteFileBytes(written.back(), ReadFileBytes(folder / "document.epub"));
    };
    for (const PictureCase& document : PictureCases()) {
        SCOPED_TRACE(document.label);
        TempFolder folder;
        // The conversion happens inside this check, so it must stay ahead of the reading of the
        // book.
        EXPECT_EQ(Convert(folder, document.rtf).errors, document.errors);
        const EpubBook book = ReadEpubBook(folder / "document.epub");
        const std::string text = ReadingText(book);
        // The descriptions are checked as words of the text here; where the book keeps the
        // picture, described is empty and the description is looked for in alt, through the
        // markup.
        EXPECT_EQ(MissingWords(document.seen + " " + document.described, text), std::vector<std::string>{});
        const std::vector<std::string> pictures = book.Pictures();
        // The loop below uses one index for both lists, so a different count ends the test before
        // it can run past the end of the shorter one.
        ASSERT_EQ(pictures.size(), document.pictures.size());
        // Compared with == inside EXPECT_TRUE, so that a failure prints the picture's name and not
        // its bytes.
        for (size_t i = 0; i < pictures.size(); ++i)
            EXPECT_TRUE(book.entries.at(pictures[i]) == document.pictures[i]) << pictures[i];
        const std::string markup = PageMarkup(book);
        EXPECT_NE(markup.find(document.markup), std::string::npos) << "no " << document.markup << " in:\n" << markup;
        keep(folder);

        // -igimages leaves out the pictures, their descriptions and the word on them.
        TempFolder without;
        // No errors are expected here even for the EMF and WMF case, whose plain run reports them:
        // pictures that are not wanted are not worth a message.
        EXPECT_EQ(Convert(without, document.rtf, {"-igimages"}).errors, "");
        const EpubBook withoutPictures = ReadEpubBook(without / "document.epub");
        EXPECT_TRUE(withoutPictures.Pictures().empty());
        const std::string textWithout = ReadingText(withoutPictures);
        EXPECT_EQ(MissingWords(document.seen, textWithout), std::vector<std::string>{});
        // Each word of the descriptions must be missing, so the list of missing words has to equal
        // the list of all of them. For "Tide chart Old logo" that is four words; when nothing is
        // described, both lists are empty.
        EXPECT_EQ(MissingWords(document.described, textWithout), WordsOf(document.described));
        keep(without);
    }
    EXPECT_EQ(EpubCheckErrors(written), "");
}

}  // namespace
