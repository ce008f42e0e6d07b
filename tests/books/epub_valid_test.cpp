// An ePub copied to the device and back is a valid ePub again, as Debian's epubcheck judges it:
// above all its "mimetype" entry comes first and stored.
#include <gtest/gtest.h>

#include "book_device.h"
#include "zip_archives.h"

namespace {

// The constants from here on are the parts of one small ePub, which the test packs, uploads, finds
// again through "-list", downloads and then examines twice: first the layout of the zip, then the
// whole book with epubcheck. The parts refer to one another by path, so a file renamed in the
// archive must be renamed in each part that points to it. This one is where a reader starts, and
// it leads to OEBPS/content.opf.
const char kContainer[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
  <rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles>
</container>
)";

// Each href is relative to the package's own folder: "text/chapter1.xhtml" means
// OEBPS/text/chapter1.xhtml in the archive. The unique-identifier attribute must match the id of
// the dc:identifier element, and the item with the "nav" property is the contents page that EPUB 3
// requires.
const char kPackage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="id">
  <metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
    <dc:identifier id="id">urn:uuid:0c7f2a57-3f6b-4c4e-9d1a-5b2f1e8a9c3d</dc:identifier>
    <dc:title>Harbour Charts</dc:title>
    <dc:language>en</dc:language>
    <meta property="dcterms:modified">2024-01-01T00:00:00Z</meta>
  </metadata>
  <manifest>
    <item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>
    <item id="chapter" href="text/chapter1.xhtml" media-type="application/xhtml+xml"/>
    <item id="style" href="style/book.css" media-type="text/css"/>
    <item id="chart" href="images/chart.png" media-type="image/png"/>
  </manifest>
  <spine><itemref idref="chapter"/></spine>
</package>
)";

// The link resolves from OEBPS, where this page lies, so it has no "../" in front, unlike those in
// the chapter.
const char kNavigation[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE html>
<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops" lang="en" xml:lang="en">
<head><title>Contents</title></head>
<body><nav epub:type="toc" id="toc"><h1>Contents</h1><ol><li><a href="text/chapter1.xhtml">Tides</a></li></ol></nav></body>
</html>
)";

// The chapter lies one folder deeper than the package, so "../style/book.css" leads from
// OEBPS/text to OEBPS/style/book.css. Its links to the style sheet and the picture tie files of
// three folders together, so the check covers the folder tree as well as the single files.
const char kChapter[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE html>
<html xmlns="http://www.w3.org/1999/xhtml" lang="en" xml:lang="en">
<head><title>Tides</title><link rel="stylesheet" type="text/css" href="../style/book.css"/></head>
<body><h1>Tides</h1><p>The harbour fills twice a day.</p><img src="../images/chart.png" alt="Chart"/></body>
</html>
)";

// A picture of one pixel, which the packing stores rather than deflates.
const std::string
    kPicture("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
             "\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\x64\x60\xf8\x5f"
             "\x0f\x00\x02\x87\x01\x80\xeb\x47\xba\x92\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
             70);

TEST(EpubCopiedBack, IsAValidEpub)
{
    // The verdict at the end needs both programs, so the test skips before it sets up a device.
    if (std::string(EPUBCHECK_JAR).empty() || std::string(JAVA_PATH).empty())
        GTEST_SKIP() << "epubcheck or Java is not installed (scripts/setup installs both)";
    DeviceFixture device;
    TempFolder local;
    // Written in the order and form an ePub needs; 7-Zip unpacks it on the way to the device.
    MakeZip(local / "Harbour Charts.epub", {{ZipEntry::File, "mimetype", "application/epub+zip"},
                                            {ZipEntry::File, "META-INF/container.xml", kContainer},
                                            {ZipEntry::File, "OEBPS/content.opf", kPackage},
                                            {ZipEntry::File, "OEBPS/nav.xhtml", kNavigation},
                                            {ZipEntry::File, "OEBPS/text/chapter1.xhtml", kChapter},
                                            {ZipEntry::File, "OEBPS/style/book.css", "h1 { color: navy; }\n"},
                                            {ZipEntry::File, "OEBPS/images/chart.png", kPicture}});
    ASSERT_EQ(device.Run({"-putfile", "-pcfile", local / "Harbour Charts.epub"}).exitCode, 0);
    // The upload command names no device path, so the listing has to supply the one to download.
    // The device held no book before, hence exactly one line, and the assertion also guards
    // listed[0] below.
    const std::vector<BookLine> listed = ParseBookLines(device.Run({"-list"}).output);
    ASSERT_EQ(listed.size(), 1u);

    const std::string back = local / "back.epub";
    const ToolRun download = device.Run({"-getfile", "-iosfile", listed[0].devicePath, "-pcfile", back});
    ASSERT_EQ(download.exitCode, 0) << download.output;

    const std::vector<ZipEntryLayout> layout = ReadZipLayout(back);
    ASSERT_FALSE(layout.empty());
    // An ePub's type is meant to be readable at a fixed place without unpacking: a zip entry's
    // local header takes 30 bytes and the name "mimetype" 8, so with no extra field the stored
    // text starts at byte 38.
    EXPECT_EQ(layout[0].name, "mimetype");
    EXPECT_TRUE(layout[0].stored);
    for (const ZipEntryLayout& entry : layout)
        if (entry.name == "OEBPS/images/chart.png" || entry.name == "OEBPS/text/chapter1.xhtml") {
            // One comparison covers both entries: the picture must be stored and the chapter must
            // not be, so packing everything the same way fails for one of them.
            EXPECT_EQ(entry.stored, entry.name == "OEBPS/images/chart.png") << entry.name;
        }
    // A short run of the checker: quick compilation and one collector thread take a fifth of the
    // processor time that the defaults spend warming up.
    const ToolRun check =
        RunProgramCapture(JAVA_PATH, {"-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC", "-jar", EPUBCHECK_JAR, back});
    // Both output streams are shown on failure, so that the checker's messages appear whichever
    // one they were written to.
    EXPECT_EQ(check.exitCode, 0) << check.output << check.errors;
}

}  // namespace
