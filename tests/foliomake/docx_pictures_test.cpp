// Pictures of a Word document: kept as they are or converted, each once, their description where
// one cannot be shown; -igimages and -iglinks as for HTML; and every part read within its bound.
#include <gtest/gtest.h>

#include "docx_fixtures.h"
#include "epubcheck_run.h"
#include "foliomake_run.h"
#include "test_documents.h"
#include "words_kept.h"

namespace {

// Far below what unpacking these parts whole would take, far above what a refusal needs (under
// the sanitizers too).
constexpr long kBoundedKilobytes = 300 * 1024;

// The older VML form of a picture, beside the w:drawing that InlinePicture writes. Here the
// description stands in o:title, and the test expects it as the alt text just the same. Both
// arguments go into the markup unescaped, so they must hold no quotes, ampersands or angle
// brackets.
std::string VmlPicture(const std::string& relationshipId, const std::string& title)
{
    return "<w:r><w:pict><v:shape id=\"old\" style=\"width:20pt;height:10pt\"><v:imagedata r:id=\"" + relationshipId +
           "\" o:title=\"" + title + "\"/></v:shape></w:pict></w:r>";
}

// One paragraph with each way a picture can turn out: used twice, converted, not drawable, without
// its part, and in VML, with an external link at the end. Two tests share it, so a change here
// also changes their expected markup, their picture counts and kPicturesWords.
DocxFixture PicturesDocument()
{
    DocxFixture document;
    document.body = Paragraph(
        TextRun("Map ") + InlinePicture("rPng", "Quay map") + TextRun(" again ") + InlinePicture("rPng", "Quay map") +
        TextRun(" scan ") + InlinePicture("rBmp", "Old scan") + TextRun(" drawing ") +
        InlinePicture("rMetafile", "Tide chart") + TextRun(" lost ") + InlinePicture("rMissing", "Lost buoy") +
        TextRun(" old style ") + VmlPicture("rJpeg", "Harbour photo") + TextRun(" see ") +
        "<w:hyperlink r:id=\"rSite\"><w:r><w:t>the site</w:t></w:r></w:hyperlink>");
    // Targets are relative to the folder of word/document.xml, so "media/image1.png" is the part
    // "word/media/image1.png" below. The target of rMissing has no such part, which makes it the
    // lost picture.
    document.relationships = {
        {"rPng", "image", "media/image1.png"},      {"rBmp", "image", "media/image2.bmp"},
        {"rMetafile", "image", "media/image3.emf"}, {"rMissing", "image", "media/none.png"},
        {"rJpeg", "image", "media/image4.jpeg"},    {"rSite", "hyperlink", "https://example.org/", true}};
    // Enhanced metafiles are common in Word documents; the converter draws none.
    document.media = {{"word/media/image1.png", PictureBytes("PNG")},
                      {"word/media/image2.bmp", PictureBytes("BMP")},
                      {"word/media/image3.emf", EmfBytes()},
                      {"word/media/image4.jpeg", PictureBytes("JPEG")}};
    return document;
}

// Just the words of the text runs, without any description, so the same list holds when -igimages
// takes the descriptions away.
const char kPicturesWords[] = "Map again scan drawing lost old style see the site";
TEST(FoliomakeDocxPictures, PicturesAreKeptOnceConvertedOrDescribed)
{
    TempFolder folder;
    const DocxFixture document = PicturesDocument();
    const DocxBook converted = ConvertDocx(folder, "pictures.docx", document);
    ASSERT_EQ(converted.run.exitCode, 0);
    // The missing part is not reported: the message about metafiles is all that may be written to
    // the errors.
    EXPECT_EQ(converted.run.errors, kMetafilesLeftOut);

    const std::vector<std::string> pictures = converted.book.Pictures();
    // PNG, BMP and JPEG make three. The second use of rPng adds none, and neither do the metafile
    // and the missing part.
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(converted.book.entries.at(pictures[0]), document.media.at("word/media/image1.png"));
    // The first four bytes of the PNG signature. The escape \x89 ends before the P, which is no
    // hexadecimal digit.
    EXPECT_EQ(converted.book.entries.at(pictures[1]).substr(0, 4), "\x89PNG") << "the BMP is stored as PNG";
    EXPECT_EQ(converted.book.entries.at(pictures[2]), document.media.at("word/media/image4.jpeg"));
    // The files are numbered by stored picture and not by use: both uses of the map name picture1,
    // and the JPEG is picture3 although it is the sixth picture in the paragraph. The two that
    // cannot be shown leave their description as plain text between the runs.
    EXPECT_NE(
        converted.page.find("<p>Map <img src=\"images/picture1.png\" alt=\"Quay map\"/> again <img "
                            "src=\"images/picture1.png\" alt=\"Quay map\"/> scan <img src=\"images/picture2.png\" "
                            "alt=\"Old scan\"/> drawing Tide chart lost Lost buoy old style <img "
                            "src=\"images/picture3.jpg\" alt=\"Harbour photo\"/> see "),
        std::string::npos)
        << converted.page;
    // Comparing with an empty list, rather than testing a flag, makes a failure print the words
    // that were lost.
    EXPECT_EQ(MissingWords(kPicturesWords, converted.text), std::vector<std::string>{});
    EXPECT_EQ(EpubCheckErrors({converted.path}), "");
}

// Word shows an embedded file as its icon, an EMF; the book shows the icons' descriptions and says
// why it draws none of them, once.
TEST(FoliomakeDocxPictures, MetafilesAreDescribedAndNamed)
{
    TempFolder folder;
    DocxFixture document;
    document.body = Paragraph(TextRun("Attached: ")) + Paragraph(InlinePicture("rReport", "Report.pdf")) +
                    Paragraph(InlinePicture("rLedger", "Ledger 2024.xlsx")) +
                    Paragraph(InlinePicture("rChart", "Tide chart"));
    // Two EMF parts and one WMF, so that both kinds of metafile come under the one message.
    document.relationships = {{"rReport", "image", "media/image1.emf"},
                              {"rLedger", "image", "media/image2.emf"},
                              {"rChart", "image", "media/image3.wmf"}};
    document.media = {{"word/media/image1.emf", EmfBytes()},
                      {"word/media/image2.emf", EmfBytes()},
                      {"word/media/image3.wmf", WmfBytes(true)}};
    const DocxBook converted = ConvertDocx(folder, "icons.docx", document);
    ASSERT_EQ(converted.run.exitCode, 0);
    // The whole error output is compared, so a message repeated for each of the three pictures
    // would fail here.
    EXPECT_EQ(converted.run.errors, kMetafilesLeftOut);
    EXPECT_EQ(converted.book.Pictures().size(), 0u);
    EXPECT_NE(converted.page.find("<p>Report.pdf</p><p>Ledger 2024.xlsx</p><p>Tide chart</p>"), std::string::npos)
        << converted.page;
    EXPECT_EQ(MissingWords("Attached: Report.pdf Ledger 2024.xlsx Tide chart", converted.text),
              std::vector<std::string>{});

    // Another file name keeps this book from replacing the first one, which is still needed for
    // the EPUBCheck call at the end. With the pictures ignored, there must be no message about
    // metafiles either.
    const DocxBook withoutPictures = ConvertDocx(folder, "noicons.docx", document, {"-igimages"});
    ASSERT_EQ(withoutPictures.run.exitCode, 0);
    EXPECT_EQ(withoutPictures.run.errors, "");
    EXPECT_EQ(EpubCheckErrors({converted.path, withoutPictures.path}), "");
}

TEST(FoliomakeDocxPictures, IgnoreImagesAndIgnoreLinksLeaveThemOut)
{
    TempFolder folder;
    const DocxBook withoutPictures = ConvertDocx(folder, "nopictures.docx", PicturesDocument(), {"-igimages"});
    ASSERT_EQ(withoutPictures.run.exitCode, 0);
    EXPECT_TRUE(withoutPictures.book.Pictures().empty());
    // Without the option, "Tide chart" and "Lost buoy" stand in the text in place of their
    // pictures. With -igimages the descriptions must go as well, not just the img elements.
    for (const char* gone : {"<img", "Tide chart", "Lost buoy"})
        EXPECT_EQ(withoutPictures.page.find(gone), std::string::npos) << gone;
    EXPECT_NE(withoutPictures.page.find("<a href=\"https://example.org/\">the site</a>"), std::string::npos);

    const DocxBook withoutLinks = ConvertDocx(folder, "nolinks.docx", PicturesDocument(), {"-iglinks"});
    ASSERT_EQ(withoutLinks.run.exitCode, 0);
    EXPECT_EQ(withoutLinks.page.find("<a"), std::string::npos) << withoutLinks.page;
    // The link's own words stay and still end the paragraph; just the element around them is gone.
    EXPECT_NE(withoutLinks.page.find("see the site</p>"), std::string::npos) << withoutLinks.page;
    // Each option must leave the other's subject alone: the link survived -igimages above, and the
    // three pictures survive -iglinks here.
    EXPECT_EQ(withoutLinks.book.Pictures().size(), 3u);

    for (const DocxBook* converted : {&withoutPictures, &withoutLinks})
        EXPECT_EQ(MissingWords(kPicturesWords, converted->text), std::vector<std::string>{});
    EXPECT_EQ(EpubCheckErrors({withoutPictures.path, withoutLinks.path}), "");
}

TEST(FoliomakeDocxPictures, EveryPartIsReadWithinItsBound)
{
    TempFolder folder;
    // One megabyte more than the 64 MB named in the message below, so the blanks alone put a part
    // over the bound, whatever its own content adds.
    const size_t kBeyondTheBound = 65u * 1024 * 1024;

    DocxFixture largePicture;
    largePicture.body = Paragraph(TextRun("Huge ") + InlinePicture("rHuge", "Huge scan") + TextRun(" small ") +
                                  InlinePicture("rSmall", "Small map"));
    largePicture.relationships = {{"rHuge", "image", "media/huge.png"}, {"rSmall", "image", "media/small.png"}};
    largePicture.media = {{"word/media/huge.png", PictureBytes("PNG")}, {"word/media/small.png", PictureBytes("PNG")}};
    // Both pictures start from the same PNG bytes, and the tail alone sets them apart. So the
    // small one must be kept and the huge one described, because of size and nothing else.
    largePicture.blankTails = {{"word/media/huge.png", kBeyondTheBound}};
    WriteDocx(folder / "large-picture.docx", largePicture);
    // A picture over its bound costs just that picture: the run succeeds and the description takes
    // its place. A styles or footnotes part over the bound, tested further down, ends the run with
    // exit code 1.
    const MeasuredRun picture = RunFoliomakeMeasured({folder / "large-picture.docx", folder / "large-picture.epub"});
    ASSERT_EQ(picture.run.exitCode, 0) << picture.run.errors;
    EXPECT_LT(picture.peakKilobytes, kBoundedKilobytes);
    const EpubBook book = ReadEpubBook(folder / "large-picture.epub");
    EXPECT_EQ(book.Pictures().size(), 1u);
    const std::string text = ReadingText(book);
    EXPECT_NE(text.find("Huge scan"), std::string::npos) << text;
    EXPECT_EQ(MissingWords("Huge small", text), std::vector<std::string>{});
    EXPECT_EQ(EpubCheckErrors({folder / "large-picture.epub"}), "");

    for (const std::string part : {"styles", "footnotes"}) {
        SCOPED_TRACE(part);
        DocxFixture largePart;
        largePart.body = Paragraph(TextRun("Words"));
        // Both parts need some content, because WriteDocx leaves out a part whose string is empty
        // and the tail would then have nothing to follow. Each pass enlarges one of them and
        // leaves the other small.
        largePart.styles = "<w:docDefaults/>";
        largePart.footnotes = "<w:footnote w:id=\"1\"/>";
        largePart.blankTails = {{"word/" + part + ".xml", kBeyondTheBound}};
        const std::string input = folder / (part + ".docx");
        WriteDocx(input, largePart);
        const MeasuredRun run = RunFoliomakeMeasured({input, folder / "part.epub"});
        EXPECT_EQ(run.run.exitCode, 1);
        EXPECT_EQ(run.run.errors, "foliomake: word/" + part + ".xml in " + input + " is larger than 64 MB\n");
        EXPECT_LT(run.peakKilobytes, kBoundedKilobytes);
        // Both passes name the same output, which works because neither may leave a book behind. A
        // book from the first pass would also be found by the second.
        EXPECT_FALSE(FileExists(folder / "part.epub"));
    }
}

// A small .docx may unpack to hundreds of pictures just under their own bound; the book, built in
// memory, keeps them only up to the bound of all of them and describes the rest.
TEST(FoliomakeDocxPictures, PicturesTogetherStopAtTheirBound)
{
    TempFolder folder;
    // Each picture stays under the 64 MB for one part, so just the sum can stop them: four take 4
    // * 60 = 240 MB, and the fifth would make 300 MB, above the 256 MB in the message.
    const size_t kNearlyTheBoundOfOne = 60u * 1024 * 1024;
    DocxFixture manyPictures;
    std::string body;
    for (int i = 1; i <= 5; ++i) {
        const std::string id = "rPicture" + std::to_string(i);
        const std::string part = "media/picture" + std::to_string(i) + ".png";
        // The blanks around each word keep it apart from a description that lands in the text, as
        // "Plate 5" does; otherwise the two could run together and the word would count as
        // missing.
        body += TextRun(" page" + std::to_string(i) + " ") + InlinePicture(id, "Plate " + std::to_string(i));
        manyPictures.relationships.push_back({id, "image", part});
        manyPictures.media["word/" + part] = PictureBytes("PNG");
        manyPictures.blankTails["word/" + part] = kNearlyTheBoundOfOne;
    }
    manyPictures.body = Paragraph(body);
    WriteDocx(folder / "plates.docx", manyPictures);

    const ToolRun run = RunFoliomake({folder / "plates.docx", folder / "plates.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "foliomake: pictures beyond 256 MB in all are left out\n");
    const EpubBook book = ReadEpubBook(folder / "plates.epub");
    // The pictures that fit are kept, and the fifth appears by its description "Plate 5". Passing
    // the total is no failure: the exit code stays 0 and one message tells of it.
    EXPECT_EQ(book.Pictures().size(), 4u);
    const std::string text = ReadingText(book);
    EXPECT_NE(text.find("Plate 5"), std::string::npos) << text;
    EXPECT_EQ(MissingWords("page1 page2 page3 page4 page5", text), std::vector<std::string>{});
}

}  // namespace
