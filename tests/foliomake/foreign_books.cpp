/*
 * Writes small, complete ePub books in the style of other producers, and tells the caller which
 * text a reader should find in them. Each public function builds its package document and pages as
 * string literals, packs them through WriteBook, and returns the expected body text as UTF-8, in
 * spine order with white space collapsed. The books differ in what they stress: old markup and
 * entities, encodings, file names, a contents page in the spine, and text direction. Markup and
 * expected text are written by hand side by side, so a change to a page's words must be made in
 * both.
 */
#include "foreign_books.h"

#include <QBuffer>
#include <QImage>
#include <utility>
#include <vector>

#include "zip_archives.h"

namespace {

// The prolog of the XHTML 1.1 pages. It declares utf-8, so what is appended must be UTF-8 too;
// pages in another encoding or document type write their own. The DTD it names is what defines
// entities such as &nbsp; and &rsquo;, which plain XML doesn't know.
const char kXhtml11[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n";

// The %1 is filled by QString::arg in Container, so no other percent sign followed by a digit may
// be added here.
const char kContainer[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "  <rootfiles><rootfile full-path=\"%1\" media-type=\"application/oebps-package+xml\"/></rootfiles>\n"
    "</container>\n";

// Encodes a picture of one flat colour in memory, so the tests need no image files. The result is
// binary: it holds zero bytes and must be handled by its length, not as a C string.
std::string PngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 60, 110));
    QByteArray bytes;
    // The buffer writes straight into bytes, which is complete once save returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Gives the container.xml that leads a reader to the package document. The path counts from the
// archive's root, not from META-INF: "OEBPS/content.opf" names the entry of exactly that name.
std::string Container(const std::string& packagePath)
{
    return QString(kContainer).arg(QString::fromStdString(packagePath)).toStdString();
}

// The table of contents every ePub 2 book carries, one entry per page.
std::string Ncx(const std::string& uid, const std::string& title,
                const std::vector<std::pair<std::string, std::string>>& entries)
{
    // uid, title, labels and addresses go in as they are, without escaping, so callers must pass
    // text that is already valid XML. The uid has to equal the package's unique identifier, which
    // is why callers give the same value to both. The depth of 1 holds because the entries below
    // form a flat list.
    std::string ncx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" "
        "\"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">\n"
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n"
        "<head><meta name=\"dtb:uid\" content=\"" +
        uid +
        "\"/><meta name=\"dtb:depth\" content=\"1\"/>"
        "<meta name=\"dtb:totalPageCount\" content=\"0\"/><meta name=\"dtb:maxPageNumber\" content=\"0\"/>"
        "</head>\n<docTitle><text>" +
        title + "</text></docTitle>\n<navMap>\n";
    int order = 0;
    for (const auto& [label, href] : entries) {
        // Counting starts at 1, and one number serves both the id and the play order: the second
        // entry becomes navPoint-2 with playOrder 2. That keeps the ids unique even when two
        // labels are the same.
        const std::string number = std::to_string(++order);
        ncx += "<navPoint id=\"navPoint-" + number + "\" playOrder=\"" + number + "\"><navLabel><text>" + label +
               "</text></navLabel><content src=\"" + href + "\"/></navPoint>\n";
    }
    return ncx + "</navMap>\n</ncx>\n";
}

// Packs the files in the order given, behind a mimetype entry that callers must not list
// themselves. Names are full archive paths, so a file beside the package document needs that
// document's folder in front.
void WriteBook(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files)
{
    // The ePub container rules want mimetype to be the first entry, holding exactly this text with
    // no line break after it.
    std::vector<ZipEntry> entries = {{ZipEntry::File, "mimetype", "application/epub+zip"}};
    for (const auto& [name, bytes] : files)
        entries.push_back({ZipEntry::File, name, bytes});
    MakeZip(path, entries);
}

// Turns UTF-8 into little-endian UTF-16 behind a byte order mark, by which an XML parser tells the
// byte order. The text's own XML declaration isn't touched, so it must already say UTF-16.
std::string Utf16WithBom(const std::string& utf8)
{
    const QString text = QString::fromStdString(utf8);
    std::string bytes = "\xFF\xFE";
    // QString holds UTF-16 units, so a character beyond U+FFFF comes by as its two surrogates and
    // needs no special case.
    for (const QChar c : text) {
        // Low byte first, to agree with the mark FF FE: "œ" is U+0153 and becomes 53 01, while "<"
        // becomes 3C 00. The zero bytes stay, as std::string keeps its own length.
        bytes += static_cast<char>(c.unicode() & 0xFF);
        bytes += static_cast<char>(c.unicode() >> 8);
    }
    return bytes;
}

}  // namespace

// Writes an ePub 2 novel with its files sorted into Text, Styles and Images folders, a cover page
// and two chapters that link to each other. The cover page holds only a picture, so it adds
// nothing to the returned text.
std::string MakeEpub2Novel(const std::string& path)
{
    // Used for both dc:identifier and the table of contents, which have to agree.
    const std::string uid = "urn:uuid:5f1c6a0e-0c4e-4f34-9d7e-3b2f6a1d9e01";
    // Addresses in the manifest count from the package document's folder, so Text/cover.xhtml is
    // the entry OEBPS/Text/cover.xhtml. The cover is named in two ways: the meta element gives the
    // manifest id of the picture, not its address, and the guide points at the page. The cover
    // page is also in the spine, but as linear="no", outside the main reading order.
    const std::string opf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" unique-identifier=\"BookId\" version=\"2.0\">\n"
        "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:opf=\"http://www.idpf.org/2007/opf\">\n"
        "    <dc:title>Harbour Tales</dc:title>\n"
        "    <dc:creator opf:role=\"aut\" opf:file-as=\"Quay, Anna\">Anna Quay</dc:creator>\n"
        "    <dc:language>en-GB</dc:language>\n"
        "    <dc:identifier id=\"BookId\" opf:scheme=\"UUID\">" +
        uid +
        "</dc:identifier>\n"
        "    <dc:date opf:event=\"publication\">2009-04-01</dc:date>\n"
        "    <meta name=\"cover\" content=\"cover-image\"/>\n"
        "  </metadata>\n"
        "  <manifest>\n"
        "    <item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
        "    <item id=\"cover\" href=\"Text/cover.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
        "    <item id=\"chapter01\" href=\"Text/chapter01.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
        "    <item id=\"chapter02\" href=\"Text/chapter02.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
        "    <item id=\"css\" href=\"Styles/style.css\" media-type=\"text/css\"/>\n"
        "    <item id=\"cover-image\" href=\"Images/cover.png\" media-type=\"image/png\"/>\n"
        "  </manifest>\n"
        "  <spine toc=\"ncx\">\n"
        "    <itemref idref=\"cover\" linear=\"no\"/>\n"
        "    <itemref idref=\"chapter01\"/>\n"
        "    <itemref idref=\"chapter02\"/>\n"
        "  </spine>\n"
        "  <guide><reference type=\"cover\" title=\"Cover\" href=\"Text/cover.xhtml\"/></guide>\n"
        "</package>\n";
    // The picture sits inside an SVG drawing and is reached through xlink:href rather than an img
    // element. The viewBox of 60 by 80 matches the size PngBytes is given below.
    const std::string cover =
        std::string(kXhtml11) +
        "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
        "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />\n"
        "  <title>Cover</title>\n"
        "  <style type=\"text/css\">@page { margin: 0; } body { margin: 0; text-align: center; }</style>\n"
        "</head>\n<body>\n  <div>\n"
        "    <svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" "
        "width=\"100%\" height=\"100%\" viewBox=\"0 0 60 80\" preserveAspectRatio=\"xMidYMid meet\">\n"
        "      <image width=\"60\" height=\"80\" xlink:href=\"../Images/cover.png\"/>\n"
        "    </svg>\n  </div>\n</body>\n</html>\n";
    // Mixes three kinds of reference: names that only the DTD defines (&mdash;, &frac12;), names
    // built into XML (&amp;, &lt;, &apos;) and a numeric one inside an attribute (&#8217;). The
    // elements big, tt and acronym belong to XHTML 1.1 but not to HTML5; their text must survive
    // whatever happens to the tags. The link needs the id "tides" in the second chapter.
    const std::string chapter01 =
        std::string(kXhtml11) +
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en-GB\">\n<head>\n"
        "  <meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\" />\n"
        "  <meta http-equiv=\"Content-Style-Type\" content=\"text/css\" />\n"
        "  <title>Chapter One</title>\n"
        "  <link href=\"../Styles/style.css\" rel=\"stylesheet\" type=\"text/css\" />\n"
        "</head>\n<body>\n"
        "  <h1 id=\"chapter-one\">Chapter&nbsp;One</h1>\n"
        "  <p class=\"first\">The ferry&rsquo;s bell rang twice&nbsp;&mdash; once for the pilot, once for the "
        "cargo.</p>\n"
        "  <p>&ldquo;Mind the rope,&rdquo; said the keeper at the caf&eacute;, counting <big>seven</big> gulls by "
        "<tt>12:05</tt> on the <acronym title=\"Harbour Master&#8217;s Office\">HMO</acronym> clock&hellip;</p>\n"
        "  <p>Fares: &frac12; price for children, 3&times;2&nbsp;&euro; for &copy; charts &amp; "
        "&lt;maps&gt;.</p>\n"
        "  <p>See <a href=\"chapter02.xhtml#tides\">the tide table</a>.</p>\n"
        "  <hr />\n"
        "  <blockquote><p>Red sky at night, sailor&apos;s delight.</p></blockquote>\n"
        "</body>\n</html>\n";
    // Loads a table with attributes that HTML5 has dropped, such as summary, cellspacing, axis and
    // charoff, on the table itself, its columns, rows and cells. The last paragraph links back to
    // the id on the first chapter's heading, so the two pages refer to each other in both
    // directions.
    const std::string chapter02 =
        std::string(kXhtml11) +
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en-GB\">\n<head>\n"
        "  <meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\" />\n"
        "  <title>Tides</title>\n"
        "  <link href=\"../Styles/style.css\" rel=\"stylesheet\" type=\"text/css\" />\n"
        "</head>\n<body>\n"
        "  <h2 id=\"tides\">Tide times</h2>\n"
        "  <table summary=\"High and low water at the quay\" width=\"90%\" border=\"1\" cellspacing=\"0\" "
        "cellpadding=\"4\" frame=\"box\" rules=\"all\">\n"
        "    <caption>Spring tides</caption>\n"
        "    <colgroup><col width=\"40%\" align=\"left\" /><col width=\"60%\" valign=\"top\" /></colgroup>\n"
        "    <thead><tr align=\"center\"><th abbr=\"When\" scope=\"col\">Time</th>"
        "<th scope=\"col\" axis=\"level\">Height</th></tr></thead>\n"
        "    <tbody>\n"
        "      <tr valign=\"top\"><td align=\"char\" char=\".\" charoff=\"2\">06.40</td><td>4.2&nbsp;m</td></tr>\n"
        "      <tr><td align=\"right\" abbr=\"evening\" axis=\"time\">18.55</td><td>4.4&nbsp;m</td></tr>\n"
        "    </tbody>\n"
        "  </table>\n"
        "  <p><img src=\"../Images/cover.png\" alt=\"Harbour chart\" width=\"60\" height=\"80\" /></p>\n"
        "  <ol><li>Low water</li><li>High water</li></ol>\n"
        "  <dl><dt>Neap</dt><dd>a small range</dd></dl>\n"
        "  <p>H<sub>2</sub>O in m<sup>3</sup>, back to <a href=\"chapter01.xhtml#chapter-one\">the start</a>.</p>\n"
        "</body>\n</html>\n";
    // The order here is the archive order; reading order comes from the spine alone.
    WriteBook(path,
              {
                  {"META-INF/container.xml", Container("OEBPS/content.opf")},
                  {"OEBPS/content.opf", opf},
                  {"OEBPS/toc.ncx", Ncx(uid, "Harbour Tales",
                                        {{"Chapter One", "Text/chapter01.xhtml"}, {"Tides", "Text/chapter02.xhtml"}})},
                  {"OEBPS/Text/cover.xhtml", cover},
                  {"OEBPS/Text/chapter01.xhtml", chapter01},
                  {"OEBPS/Text/chapter02.xhtml", chapter02},
                  {"OEBPS/Styles/style.css", "body { font-family: serif; }\np.first { text-indent: 0; }\n"},
                  {"OEBPS/Images/cover.png", PngBytes(60, 80)},
              });
    // Only body text counts: page titles, the picture's alternative text and the acronym's title
    // are left out. Blocks and cells are set apart by one space, while inline tags add none, so
    // H<sub>2</sub>O reads "H2O". Entities appear as their characters, as in "½" for &frac12;.
    return "Chapter One The ferry’s bell rang twice — once for the pilot, once for the cargo. "
           "“Mind the rope,” said the keeper at the café, counting seven gulls by 12:05 on the HMO clock… "
           "Fares: ½ price for children, 3×2 € for © charts & <maps>. See the tide table. "
           "Red sky at night, sailor's delight. "
           "Tide times Spring tides Time Height 06.40 4.2 m 18.55 4.4 m Low water High water Neap a small range "
           "H2O in m3, back to the start.";
}

// Writes a French ePub 2 manual with everything but container.xml and mimetype handling kept flat
// at the archive's root. Its pages end in .html, and the two use different encodings: the first is
// UTF-8, the second UTF-16.
std::string MakeEpub2Manual(const std::string& path)
{
    const std::string uid = "isbn-978-0-00-000000-2";
    // The XML declaration names no encoding, which for XML without a byte order mark means UTF-8;
    // the É of the publisher's name relies on that. With the package at the root, the addresses
    // are the bare entry names.
    const std::string opf =
        "<?xml version=\"1.0\"?>\n"
        "<package version=\"2.0\" xmlns=\"http://www.idpf.org/2007/opf\" unique-identifier=\"uid\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:opf=\"http://www.idpf.org/2007/opf\">\n"
        "<dc:title>Manuel du quai</dc:title><dc:language>fr</dc:language>\n"
        "<dc:identifier id=\"uid\" opf:scheme=\"ISBN\">" +
        uid +
        "</dc:identifier>\n"
        "<dc:publisher>Éditions du Port</dc:publisher>\n"
        "</metadata>\n"
        "<manifest>\n"
        "<item id=\"toc\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
        "<item id=\"p1\" href=\"amarrage.html\" media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"p2\" href=\"noeuds.html\" media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"css\" href=\"manuel.css\" media-type=\"text/css\"/>\n"
        "<item id=\"fig\" href=\"figure.png\" media-type=\"image/png\"/>\n"
        "</manifest>\n"
        "<spine toc=\"toc\"><itemref idref=\"p1\"/><itemref idref=\"p2\"/></spine>\n"
        "</package>\n";
    // Puts old attributes outside tables: version on html, profile on head, scheme on meta,
    // longdesc on img, rev and charset on links. The letter œ comes both as &oelig; and as the
    // character itself, and both must read the same. Two links differ in kind: one leads to an id
    // in the other page, one to a web address outside the book.
    const std::string amarrage =
        std::string(kXhtml11) +
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" version=\"-//W3C//DTD XHTML 1.1//EN\" xml:lang=\"fr\">\n"
        "<head profile=\"http://example.org/profiles/manuel\">\n"
        "<title>Amarrage</title>\n"
        "<meta name=\"keywords\" content=\"quai, amarre\" scheme=\"libre\" />\n"
        "<link rel=\"stylesheet\" href=\"manuel.css\" type=\"text/css\" charset=\"utf-8\" />\n"
        "</head>\n<body>\n"
        "<div class=\"section\">\n"
        "<h2 id=\"s1\">Amarrage</h2>\n"
        "<p>L&rsquo;amarre se passe &laquo;&nbsp;en double&nbsp;&raquo; autour du b&oelig;uf.</p>\n"
        "<p><img src=\"figure.png\" alt=\"Nœud de taquet\" longdesc=\"noeuds.html\" /></p>\n"
        "<p>Voir <a href=\"noeuds.html#n2\" rev=\"prev\" charset=\"utf-8\" hreflang=\"fr\">les n&oelig;uds</a> et "
        "<a href=\"http://example.org/port\" rel=\"external\">le port</a>.</p>\n"
        "<p><bdo dir=\"rtl\">quai</bdo> "
        "<q cite=\"http://example.org/dit\">bon vent</q> <ins datetime=\"2009-01-01T00:00:00Z\">ajouté</ins> "
        "<del>ôté</del> <kbd>Ctrl</kbd> <samp>OK</samp> <var>n</var> <dfn>taquet</dfn> <abbr "
        "title=\"capitainerie\">cap.</abbr></p>\n"
        "<address>Capitainerie, quai Nord</address>\n"
        "</div>\n</body>\n</html>\n";
    // This page can't start with kXhtml11, whose declaration says utf-8. The literal is still
    // UTF-8 here and only matches its own declaration after Utf16WithBom has converted it in the
    // WriteBook call. The table has its col elements directly inside it, and width="3*" is a
    // relative width of old HTML.
    const std::string noeuds =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"fr\">\n<head>\n<title>Nœuds</title>\n"
        "<style type=\"text/css\">td { padding: 2px; }</style>\n</head>\n<body>\n"
        "<h2 id=\"n2\">Nœuds</h2>\n"
        "<table summary=\"Nœuds et usages\" border=\"0\" cellpadding=\"2\">\n"
        "<col width=\"3*\" /><col width=\"120\" />\n"
        "<tr><th abbr=\"N\" axis=\"nom\">Nœud</th><th>Usage</th></tr>\n"
        "<tr><td scope=\"row\" abbr=\"cab.\">Cabestan</td><td align=\"char\" char=\",\">1,5 tour</td></tr>\n"
        "<tr><td>Chaise</td><td valign=\"bottom\">sauvetage</td></tr>\n"
        "</table>\n"
        "<ul><li>Premier</li><li>Second</li></ul>\n"
        "<pre>  tour   mort  </pre>\n"
        "</body>\n</html>\n";
    WriteBook(path,
              {
                  {"META-INF/container.xml", Container("content.opf")},
                  {"content.opf", opf},
                  {"toc.ncx", Ncx(uid, "Manuel du quai", {{"Amarrage", "amarrage.html"}, {"Nœuds", "noeuds.html"}})},
                  {"amarrage.html", amarrage},
                  {"noeuds.html", Utf16WithBom(noeuds)},
                  {"manuel.css", "h2 { font-variant: small-caps; }\n"},
                  {"figure.png", PngBytes(16, 16)},
              });
    // The q element gives "bon vent" without quotation marks, since those come from the display
    // and not from the text. The bdo element changes only how "quai" is shown, not the order of
    // its letters. The runs of spaces in the pre element shrink to single ones, giving "tour
    // mort".
    return "Amarrage L’amarre se passe « en double » autour du bœuf. "
           "Voir les nœuds et le port. quai bon vent ajouté ôté Ctrl OK n taquet cap. "
           "Capitainerie, quai Nord "
           "Nœuds Nœud Usage Cabestan 1,5 tour Chaise sauvetage Premier Second tour mort";
}

// Writes a book of one XHTML 1.0 Transitional page in Latin-1, full of markup that sets the look
// of the page: center, font, strike, dir, basefont and colours on the body and table.
std::string MakeEpub2Transitional(const std::string& path)
{
    // The identifier is repeated as a literal in the Ncx call below, so a change here has to be
    // made there too.
    const std::string opf =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" unique-identifier=\"id\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "<dc:title>The Lighthouse</dc:title><dc:language>en</dc:language>"
        "<dc:identifier id=\"id\">lighthouse-1998</dc:identifier>\n"
        "</metadata>\n"
        "<manifest><item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>"
        "<item id=\"page\" href=\"lighthouse.htm\" media-type=\"application/xhtml+xml\"/>"
        "<item id=\"lamp\" href=\"lamp.png\" media-type=\"image/png\"/></manifest>\n"
        "<spine toc=\"ncx\"><itemref idref=\"page\"/></spine>\n"
        "</package>\n";
    // The page has its own prolog because both the encoding and the document type differ from
    // kXhtml11. The é is the single Latin-1 byte E9; the escape ends at the space after it, where
    // a hex digit would be taken into the number. The anchors cover the cases of old link targets:
    // a name alone (start), a name with the same id (keeper), a name with another id (bell and
    // fog-bell), and a name that repeats the id of the element around it (stairs). The links at
    // the end use the first two.
    const std::string page =
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\" xml:lang=\"en\">\n<head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\" />\n"
        "<meta http-equiv=\"Content-Language\" content=\"en\" />\n"
        "<title>The Lighthouse</title>\n</head>\n"
        "<body bgcolor=\"#ffffff\" text=\"#000000\" link=\"#0000ff\" vlink=\"#800080\">\n"
        "<center><h1 align=\"center\"><font face=\"Georgia, serif\" size=\"+2\" color=\"#003366\">The "
        "Lighthouse</font></h1></center>\n"
        "<p align=\"justify\"><a name=\"start\"></a>The lamp turned with <u>care</u>, <s>rust</s> and "
        "<strike>soot</strike> on the glass, caf\xE9 on the table.</p>\n"
        "<p><a name=\"keeper\" id=\"keeper\">The keeper</a> and <a name=\"tides\">the tides</a> "
        "<a name=\"bell\" id=\"fog-bell\">rang</a>.</p>\n"
        "<div id=\"stairs\" align=\"right\"><a name=\"stairs\"></a>Ninety stairs</div>\n"
        "<br clear=\"all\" />\n"
        "<p><img src=\"lamp.png\" alt=\"Lamp\" border=\"0\" align=\"left\" hspace=\"4\" vspace=\"2\" width=\"50%\" "
        "name=\"lampimage\" />Light</p>\n"
        "<ul type=\"square\" compact=\"compact\"><li type=\"circle\">Wick</li><li>Oil</li></ul>\n"
        "<dir><li>Lens</li></dir>\n"
        "<hr noshade=\"noshade\" size=\"1\" width=\"50%\" align=\"center\" />\n"
        "<table bgcolor=\"#eeeeee\" width=\"100%\" cellpadding=\"3\" cellspacing=\"1\" border=\"2\" align=\"center\">"
        "<tr bgcolor=\"#cccccc\" height=\"20\"><td nowrap=\"nowrap\" width=\"20\" height=\"10\" bgcolor=\"red\">Beam"
        "</td><td valign=\"top\">Range</td></tr></table>\n"
        "<p><tt>log</tt> <big>calm</big> <basefont size=\"3\" /><a href=\"#start\">Back to the start</a> or "
        "<a href=\"#keeper\">the keeper</a>.</p>\n"
        "</body>\n</html>\n";
    WriteBook(path,
              {
                  {"META-INF/container.xml", Container("OEBPS/content.opf")},
                  {"OEBPS/content.opf", opf},
                  {"OEBPS/toc.ncx", Ncx("lighthouse-1998", "The Lighthouse", {{"The Lighthouse", "lighthouse.htm"}})},
                  {"OEBPS/lighthouse.htm", page},
                  {"OEBPS/lamp.png", PngBytes(8, 8)},
              });
    // The é is UTF-8 here although the page stores one byte, so the text only matches if the
    // page's declared encoding was followed. The empty anchors, the line break and the lamp's
    // alternative text leave nothing behind.
    return "The Lighthouse The lamp turned with care, rust and soot on the glass, café on the table. "
           "The keeper and the tides rang. Ninety stairs Light Wick Oil Lens Beam Range log calm "
           "Back to the start or the keeper.";
}

// Writes an ePub 3 book whose navigation document is also the first page of the spine, so its
// contents list is part of the text to be read.
std::string MakeEpub3WithContentsPage(const std::string& path)
{
    // There is no toc.ncx: the nav property in the manifest marks the contents page, and the spine
    // therefore has no toc attribute.
    const std::string opf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"pub-id\" "
        "xml:lang=\"en\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"pub-id\">urn:isbn:9780000000019"
        "</dc:identifier><dc:title>Sea Log</dc:title><dc:language>en</dc:language>"
        "<meta property=\"dcterms:modified\">2021-06-01T12:00:00Z</meta></metadata>\n"
        "<manifest><item id=\"toc\" href=\"toc.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>"
        "<item id=\"log\" href=\"log.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>\n"
        "<spine><itemref idref=\"toc\"/><itemref idref=\"log\"/></spine>\n"
        "</package>\n";
    // Holds two nav elements, the visible contents list and a hidden list of landmarks. Both link
    // to log.xhtml.
    const std::string toc =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"en\" "
        "xml:lang=\"en\"><head><title>Sea Log</title></head><body>"
        "<nav epub:type=\"toc\" id=\"toc\"><h1>Table of Contents</h1><ol><li><a href=\"log.xhtml\">The Watch</a></li>"
        "</ol></nav><nav epub:type=\"landmarks\" hidden=\"\"><ol><li><a epub:type=\"bodymatter\" href=\"log.xhtml\">"
        "Start</a></li></ol></nav></body></html>\n";
    const std::string log =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\" xml:lang=\"en\"><head><title>The Watch</title>"
        "</head><body><h1>The Watch</h1><p>Wind west, four knots.</p></body></html>\n";
    WriteBook(path, {{"META-INF/container.xml", Container("EPUB/package.opf")},
                     {"EPUB/package.opf", opf},
                     {"EPUB/toc.xhtml", toc},
                     {"EPUB/log.xhtml", log}});
    // "The Watch" comes twice, first as the entry in the contents list and then as the heading of
    // the page it leads to. "Start" is missing because its list is hidden.
    return "Table of Contents The Watch The Watch Wind west, four knots.";
}

// Writes a book whose file names need care when pages are renamed: .html, .htm and .xhtml side by
// side, a name with an accent, and a page in a subfolder. The title is worked into the pages'
// text, so books made with different titles can be told apart. It is inserted without escaping, so
// it must be valid as XML text and inside an identifier.
std::string MakeEpub2WithHtmlNames(const std::string& path, const std::string& title)
{
    // The title makes the identifier differ from book to book: "A" gives urn:x:A.
    const std::string uid = "urn:x:" + title;
    // chapter.html and chapter.xhtml are both in the manifest, so giving the first the ending
    // .xhtml would run into the second. The address quai%C3%A9.html is percent-encoded, while the
    // archive entry carries the bytes C3 A9 themselves; the two match only after decoding. The
    // guide's address has a fragment that has to be kept apart from the file name.
    const std::string opf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" unique-identifier=\"uid\" version=\"2.0\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" + title +
        "</dc:title><dc:language>en</dc:language><dc:identifier id=\"uid\">" + uid +
        "</dc:identifier></metadata>\n"
        "<manifest>\n"
        "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
        "<item id=\"start\" href=\"start.html\" media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"quay\" href=\"quai%C3%A9.html\" media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"old\" href=\"chapter.html\" media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"kept\" href=\"chapter.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"deep\" href=\"Text/deep.htm\" media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"css\" href=\"style.css\" media-type=\"text/css\"/>\n"
        "</manifest>\n"
        "<spine toc=\"ncx\"><itemref idref=\"start\"/><itemref idref=\"quay\"/><itemref idref=\"old\"/>"
        "<itemref idref=\"kept\"/><itemref idref=\"deep\"/></spine>\n"
        "<guide><reference type=\"text\" title=\"Start\" href=\"start.html#top\"/></guide>\n"
        "</package>\n";
    // Wraps a body in the common page. The svg and xlink prefixes are declared on the root for all
    // pages because the quay page uses them. The style sheet's address counts from the page's own
    // folder, so the page in Text has to pass "../style.css".
    const auto page = [](const std::string& body, const std::string& styleSheet = "style.css") {
        return std::string(kXhtml11) +
               "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
               "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n<head><title>Page</title>"
               "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + styleSheet + "\"/></head>\n<body>\n" +
               body + "\n</body>\n</html>\n";
    };
    // The links try the forms an address can take: with a fragment, without one, with a leading
    // "./", as a bare fragment, up a folder with "../", and from an SVG link through xlink:href.
    // The web address ends in start.html too but isn't a page of this book. The contents entries
    // repeat the encoded and the fragment forms.
    WriteBook(path,
              {
                  {"META-INF/container.xml", Container("OEBPS/content.opf")},
                  {"OEBPS/content.opf", opf},
                  {"OEBPS/toc.ncx", Ncx(uid, title,
                                        {{"Start", "start.html#top"},
                                         {"Quay", "quai%C3%A9.html"},
                                         {"Old chapter", "chapter.html"},
                                         {"Kept chapter", "chapter.xhtml"},
                                         {"Deep", "Text/deep.htm#deep"}})},
                  {"OEBPS/start.html",
                   page("<h1 id=\"top\">" + title + " begins</h1>\n"
                        "<p>Go to <a href=\"quai%C3%A9.html#quay\">the quay</a>, "
                        "<a href=\"Text/deep.htm#deep\">the deep page</a>, <a href=\"chapter.html\">the old "
                        "chapter</a>, <a href=\"chapter.xhtml#kept\">the kept chapter</a>, "
                        "<a href=\"./start.html#top\">this page</a>, <a href=\"#top\">its top</a> or "
                        "<a href=\"http://example.org/start.html\">its web page</a>.</p>")},
                  {"OEBPS/quai\xC3\xA9.html",
                   page("<h2 id=\"quay\">Quay of " + title + "</h2>\n"
                        "<p><svg:svg width=\"40\" height=\"20\"><svg:a xlink:href=\"start.html#top\" xlink:title=\"Start\">"
                        "<svg:text x=\"0\" y=\"15\">Back</svg:text></svg:a></svg:svg></p>")},
                  {"OEBPS/chapter.html",
                   page("<p id=\"old\">Old chapter of " + title +
                        ", apart from <a href=\"chapter.xhtml\">the kept one</a>.</p>")},
                  {"OEBPS/chapter.xhtml",
                   page("<p id=\"kept\">Kept chapter of " + title +
                        ", beside <a href=\"chapter.html#old\">the old one</a>.</p>")},
                  {"OEBPS/Text/deep.htm",
                   page("<p id=\"deep\">Deep page of " + title +
                        ". Up to <a href=\"../start.html#top\">the start</a> or "
                        "<a href=\"../quai%C3%A9.html\">the quay</a>.</p>",
                        "../style.css")},
                  {"OEBPS/style.css", "h1 { font-size: 1.4em; }\n"},
              });
    // "Back" comes from the text inside the SVG drawing; the xlink:title beside it is an attribute
    // and doesn't count. The order is that of the spine, with the old chapter before the kept one.
    return title + " begins Go to the quay, the deep page, the old chapter, the kept chapter, this page, its top or "
                   "its web page. Quay of " + title + " Back Old chapter of " + title +
           ", apart from the kept one. Kept chapter of " + title + ", beside the old one. Deep page of " + title +
           ". Up to the start or the quay.";
}

// Writes a Hebrew ePub 2 book that sets its text direction in CSS, in style attributes, a style
// element and a linked sheet. ePub 3 doesn't allow the direction and unicode-bidi properties in
// style sheets and wants the dir attribute in the markup instead.
std::string MakeEpub2RightToLeft(const std::string& path)
{
    const std::string uid = "urn:uuid:0d7a61c4-2b7e-4c55-a0c9-6f3e8d2b1a77";
    const std::string opf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" unique-identifier=\"uid\" version=\"2.0\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>\u05D9\u05D5\u05DE\u05DF "
        "\u05E0\u05DE\u05DC</dc:title><dc:language>he</dc:language><dc:identifier id=\"uid\">" + uid +
        "</dc:identifier></metadata>\n"
        "<manifest>\n"
        "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
        "<item id=\"log\" href=\"Text/log.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"tides\" href=\"Text/tides.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"css\" href=\"Styles/book.css\" media-type=\"text/css\"/>\n"
        "</manifest>\n"
        "<spine toc=\"ncx\"><itemref idref=\"log\"/><itemref idref=\"tides\"/></spine>\n"
        "</package>\n";
    // Shows direction among other properties, with and without spaces, and once on an inline span
    // together with bidi-override. The "latin" paragraph has both dir="ltr" and a style of rtl; in
    // CSS the style wins over the attribute. The last paragraph has a style without any direction,
    // which should keep its indent.
    const std::string log =
        std::string(kXhtml11) +
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"he\">\n<head><title>Log</title>"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"../Styles/book.css\"/></head>\n<body>\n"
        "<h1 style=\"direction: rtl; unicode-bidi: embed\">\u05D9\u05D5\u05DE\u05DF \u05E0\u05DE\u05DC</h1>\n"
        "<p style=\"direction:rtl;text-align:justify\">\u05D4\u05E1\u05E4\u05D9\u05E0\u05D4 "
        "\u05D9\u05E6\u05D0\u05D4 \u05DE\u05D4\u05E0\u05DE\u05DC</p>\n"
        "<p class=\"latin\" dir=\"ltr\" style=\"direction: rtl; color: #333333\">Harbour log in English</p>\n"
        "<p><span style=\"unicode-bidi: bidi-override; direction: rtl\">Quay west</span></p>\n"
        "<p style=\"text-indent: 1em\">Wind west, four knots.</p>\n"
        "</body>\n</html>\n";
    // Doesn't link to book.css, so only its own style element applies. The CDATA marks are wrapped
    // in CSS comments: the XML parser removes the marks, and what is left for CSS is an empty
    // comment before and after the rule.
    const std::string tides =
        std::string(kXhtml11) +
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"he\">\n<head><title>Tides</title>"
        "<style type=\"text/css\">/*<![CDATA[*/\nh2 { direction: rtl; color: navy; }\n/*]]>*/</style></head>\n"
        "<body>\n<h2>\u05D2\u05D0\u05D5\u05EA</h2>\n<p>High water at six.</p>\n</body>\n</html>\n";
    // Holds traps for a plain text search. "direction: rtl; }" also stands in a comment and in a
    // quoted string, where it sets nothing, and its brace doesn't close a rule. The p.latin rule
    // writes the property in capitals with spaces around the colon, which CSS accepts. The last
    // rule is nested in @media, so two braces close there. @charset has to stay at the very start
    // of the sheet to count.
    const std::string styleSheet =
        "@charset \"utf-8\";\n"
        "/* Hebrew runs right to left: direction: rtl; } */\n"
        "body { direction: rtl; unicode-bidi: embed; font-family: serif; }\n"
        "p.latin {\n  DIRECTION : ltr ;\n  text-align: left;\n}\n"
        "blockquote:before { content: \"direction: rtl; }\"; }\n"
        "@media screen { h1 { direction:rtl } }\n";
    WriteBook(path,
              {
                  {"META-INF/container.xml", Container("OEBPS/content.opf")},
                  {"OEBPS/content.opf", opf},
                  {"OEBPS/toc.ncx",
                   Ncx(uid, "Log", {{"Log", "Text/log.xhtml"}, {"Tides", "Text/tides.xhtml"}})},
                  {"OEBPS/Text/log.xhtml", log},
                  {"OEBPS/Text/tides.xhtml", tides},
                  {"OEBPS/Styles/book.css", styleSheet},
              });
    // The letters stand in reading order, the first one read coming first, whatever direction they
    // are shown in. "Quay west" is likewise unchanged by its bidi-override.
    return "\u05D9\u05D5\u05DE\u05DF \u05E0\u05DE\u05DC \u05D4\u05E1\u05E4\u05D9\u05E0\u05D4 "
           "\u05D9\u05E6\u05D0\u05D4 \u05DE\u05D4\u05E0\u05DE\u05DC Harbour log in English Quay west "
           "Wind west, four knots. \u05D2\u05D0\u05D5\u05EA High water at six.";
}
