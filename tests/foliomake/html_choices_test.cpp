// Pictures and links of an HTML document, with and without -igimages and -iglinks.
#include <gtest/gtest.h>

#include "epub_check.h"
#include "foliomake_run.h"
#include "test_documents.h"

namespace {

// Converts one HTML page under three sets of options and checks which pictures, links and scripts
// reach the ePub. Convert writes the page and its pictures into the test's temporary folder, runs
// foliomake and reads the result back. The tests then look at the package's pictures, the markup
// of the first spine page and the book's plain text separately, since a picture file, its img and
// its words can be lost independently.
struct HtmlBook {
    EpubBook book;
    std::string page;  // the content page's XHTML
};

// Takes the options by value because the input and output paths are appended to them. A failed run
// is recorded with EXPECT, as gtest's ASSERT cannot be used in a function that returns a value.
HtmlBook Convert(const TempFolder& folder, std::vector<std::string> options)
{
    MakePng(folder / "near.png", 5, 5);
    MakePng(folder / "far.png", 5, 5);
    // near.png is named twice by different relative paths, far.png exists but is named by its
    // absolute path, and missing.png names no file.
    WriteFileBytes(folder / "page.html",
                   "<body onload='x()'><script>alert(1)</script>"
                   "<p>Go <a href=\"https://example.org/a?b=1&amp;c=2\" onclick=\"steal()\">to the quay</a> now.</p>"
                   "<img src='near.png' alt='near'><img src='" +
                       folder / "far.png" +
                       "'><img src='missing.png'><img src='./near.png'>"
                       "<p><a href='javascript:evil()'>bad link</a></p>"
                       "<video src='https://example.org/v.mp4'></video></body>");
    options.push_back(folder / "page.html");
    options.push_back(folder / "page.epub");
    const ToolRun run = RunFoliomake(options);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    HtmlBook result{ReadEpubBook(folder / "page.epub"), ""};
    if (!result.book.SpinePages().empty())
        result.page = result.book.entries[result.book.SpinePages()[0]];
    return result;
}

TEST(FoliomakeHtml, LinksAndRelativePicturesAreKeptWithoutScripts)
{
    TempFolder folder;
    const HtmlBook html = Convert(folder, {});
    EXPECT_NE(html.page.find("<a href=\"https://example.org/a?b=1&amp;c=2\">to the quay</a>"), std::string::npos)
        << html.page;
    // Only the picture named relative to the document, once though it is shown twice: an absolute
    // path must not pull files in.
    EXPECT_EQ(html.book.Pictures().size(), 1u);
    size_t images = 0;
    for (size_t at = html.page.find("<img"); at != std::string::npos; at = html.page.find("<img", at + 1))
        ++images;
    // The two are near.png and ./near.png, which share one picture file.
    EXPECT_EQ(images, 2u);
    EXPECT_NE(html.page.find("alt=\"near\""), std::string::npos);
    for (const char* gone : {"script", "alert", "onload", "onclick", "steal", "javascript", "video"})
        EXPECT_EQ(html.page.find(gone), std::string::npos) << gone;
    EXPECT_NE(html.book.AllText().find("bad link"), std::string::npos);
}

TEST(FoliomakeHtml, IgnoreImagesLeavesPicturesOut)
{
    TempFolder folder;
    const HtmlBook html = Convert(folder, {"-igimages"});
    EXPECT_TRUE(html.book.Pictures().empty());
    EXPECT_EQ(html.page.find("<img"), std::string::npos) << html.page;
    EXPECT_NE(html.page.find("<a href"), std::string::npos);
}

TEST(FoliomakeHtml, IgnoreLinksKeepsTheirTextOnly)
{
    TempFolder folder;
    const HtmlBook html = Convert(folder, {"-iglinks"});
    EXPECT_EQ(html.page.find("<a"), std::string::npos) << html.page;
    // The sentence runs across the removed link, so the blanks on both sides of it must survive
    // too.
    EXPECT_NE(html.book.AllText().find("Go to the quay now."), std::string::npos) << html.book.AllText();
    EXPECT_EQ(html.book.Pictures().size(), 1u);
}

}  // namespace
