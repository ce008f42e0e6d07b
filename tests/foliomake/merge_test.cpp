// -merge joins every book of a folder, in name order, into one book with one contents entry each.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "epub_check.h"
#include "epubcheck_run.h"
#include "foliomake_run.h"
#include "foreign_books.h"
#include "test_documents.h"
#include "words_kept.h"

namespace {

using Words = std::vector<std::string>;

// Runs foliomake on a one-line text file and leaves the book as work/name inside the folder, where
// the merges look for it. The work folder has to be made beforehand, which the tests do with
// MakeFolders. Options such as "-identifier" go in front of the title and the two paths.
void MakeBook(const TempFolder& folder, const std::string& name, const std::string& title, const std::string& text,
              const std::vector<std::string>& options = {})
{
    // The source lies beside work, not in it, so the merge doesn't meet it. Each call overwrites
    // it, which is fine because the run that reads it has ended before the next call.
    WriteFileBytes(folder / "source.txt", text);
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"-title", title, folder / "source.txt", folder / ("work/" + name)});
    const ToolRun run = RunFoliomake(arguments);
    // A fatal assertion in a helper returns from the helper alone: the calling test goes on
    // without this book and is already marked as failed.
    ASSERT_EQ(run.exitCode, 0) << run.errors;
}

// Keeps the order of the contents, so a comparison with a list of titles checks the order of the
// books as well as their names.
std::vector<std::string> ContentsTitles(const EpubBook& book)
{
    std::vector<std::string> titles;
    for (const auto& [title, page] : book.Contents())
        titles.push_back(title);
    return titles;
}

// A page of the merged book as XML.
pugi::xml_document Page(const EpubBook& book, const std::string& name)
{
    // A missing or malformed page is recorded with ADD_FAILURE, because the ASSERT macros can't be
    // used in a function that returns a value. The caller then gets an empty or partial document,
    // whose queries find nothing instead of crashing.
    pugi::xml_document page;
    const auto found = book.entries.find(name);
    if (found == book.entries.end())
        ADD_FAILURE() << "no page " << name;
    else if (!page.load_buffer(found->second.data(), found->second.size()))
        ADD_FAILURE() << name << " is no XML";
    return page;
}

// Checks the order of the books in three places: the contents entries, the pages they lead to and
// the running text. It also covers an upper-case extension, a file that is no book and a cover
// given to the merge.
TEST(FoliomakeMerge, ThreeBooksBecomeOneWithAContentsEntryEach)
{
    TempFolder folder;
    MakeFolders(folder / "work");
    // The books are made in the order b, a, C, which differs from the expected C, a, b, so the
    // order of creation can't pass for the order of names.
    MakeBook(folder, "b.epub", "Second", "Text of the second book");
    MakeBook(folder, "a.epub", "First", "Text of the first book");
    MakeBook(folder, "C.EPUB", "Third", "Text of the third book");
    WriteFileBytes(folder / "work/notes.txt", "not a book");
    MakePng(folder / "cover.png", 9, 9);

    // The folder is given with a trailing slash here and without one in the other tests; both
    // forms have to work.
    const ToolRun run =
        RunFoliomake({"-merge", folder / "work/", "-cover", folder / "cover.png", folder / "merge.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const EpubBook book = ReadEpubBook(folder / "merge.epub");

    const auto contents = book.Contents();
    // Must be fatal: the loop below uses the same index for kOrder, which has three rows.
    ASSERT_EQ(contents.size(), 3u);
    // Byte order of the names: "C.EPUB" before "a.epub" and "b.epub".
    const char* const kOrder[][2] = {{"Third", "third"}, {"First", "first"}, {"Second", "second"}};
    for (size_t i = 0; i < contents.size(); ++i) {
        SCOPED_TRACE(kOrder[i][0]);
        EXPECT_EQ(contents[i].first, kOrder[i][0]);
        // The second member of a contents entry names its page, so this proves that each title
        // leads to its own book's text and not to a neighbour's.
        EXPECT_NE(book.PageText(contents[i].second).find(std::string("Text of the ") + kOrder[i][1]),
                  std::string::npos);
    }
    const std::string text = book.AllText();
    // A phrase that isn't found gives npos, the largest value. A lost "third book" or "first book"
    // therefore fails one of these two comparisons, while a lost "second book" is caught by the
    // loop above.
    EXPECT_LT(text.find("third book"), text.find("first book"));
    EXPECT_LT(text.find("first book"), text.find("second book"));
    EXPECT_EQ(book.Pictures().size(), 1u) << "only the merged book's cover";
    // No -title was given to the merge, so the title comes from the first book in name order.
    EXPECT_EQ(book.Metadata("dc:title"), "Third");
    // MissingWords gives back the words it can't find in the reading text, so an empty list means
    // that nothing was lost.
    EXPECT_EQ(MissingWords("Text of the third book Text of the first book Text of the second book", ReadingText(book)),
              Words{});
    EXPECT_EQ(EpubCheckErrors({folder / "merge.epub"}), "");
}

// The folder exists and holds a file, but none with a book's extension. The run has to fail with a
// message and leave no output file behind.
TEST(FoliomakeMerge, AFolderWithoutBooksIsAnErrorWithoutABook)
{
    TempFolder folder;
    MakeFolders(folder / "work");
    WriteFileBytes(folder / "work/notes.txt", "not a book");
    const ToolRun run = RunFoliomake({"-merge", folder / "work", folder / "merge.epub"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("no books"), std::string::npos) << run.errors;
    EXPECT_FALSE(FileExists(folder / "merge.epub"));
}

// One unreadable book must not stop the merge: the run still succeeds, names the book on standard
// error and joins the other three.
TEST(FoliomakeMerge, BooksOfOtherMakersJoinAndADamagedBookIsLeftOut)
{
    TempFolder folder;
    MakeFolders(folder / "work");
    MakeForeignEpub(folder / "work/a.epub", "2.0", "Older");
    MakeForeignEpub(folder / "work/b.epub", "3.0", "Newer");
    // The bytes start with the signature of a zip entry, so a check of the first four bytes alone
    // would take this file for a book. It has to be found out when the archive is read.
    WriteFileBytes(folder / "work/c.epub", "PK\3\4 not a zip after all");
    MakeBook(folder, "d.epub", "Ours", "Text of our own");

    const ToolRun run = RunFoliomake({"-merge", folder / "work", folder / "merge.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // rfind with position 0 can match at the start alone, so this asks whether the message begins
    // with the given words. The reason that follows the colon is left open.
    EXPECT_EQ(run.errors.rfind("foliomake: " + folder / "work/c.epub" + " is left out of the merge: ", 0), 0u)
        << run.errors;
    // One line break means one message: the three good books cause no warnings of their own.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    const EpubBook book = ReadEpubBook(folder / "merge.epub");
    const auto contents = book.Contents();
    // The damaged book leaves no empty entry: "Ours", from the fourth file, directly follows
    // "Newer".
    ASSERT_EQ(contents.size(), 3u);
    EXPECT_EQ(contents[0].first, "Older");
    EXPECT_EQ(contents[1].first, "Newer");
    EXPECT_EQ(contents[2].first, "Ours");
    // The exact text shows that the merge adds nothing to the books' words, no heading or title
    // page for instance.
    EXPECT_EQ(book.AllText(), "Text of Older\nText of Newer\nText of our own\n");
    // The contents file of an ePub 2 book must not be carried over as a file of the merged book.
    for (const std::string& name : book.names)
        EXPECT_EQ(name.find(".ncx"), std::string::npos) << name;
    EXPECT_EQ(EpubCheckErrors({folder / "merge.epub"}), "");
}

// Unlike a folder without books, this one has files with the right extension, one of plain text
// and one of no bytes. Each is reported as left out, and since nothing remains to merge, the run
// ends as an error.
TEST(FoliomakeMerge, AFolderOfDamagedBooksIsAnErrorWithoutABook)
{
    TempFolder folder;
    MakeFolders(folder / "work");
    WriteFileBytes(folder / "work/a.epub", "not a zip");
    WriteFileBytes(folder / "work/b.epub", "");
    const ToolRun run = RunFoliomake({"-merge", folder / "work", folder / "merge.epub"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("a.epub is left out"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("b.epub is left out"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("no readable books to merge"), std::string::npos) << run.errors;
    EXPECT_FALSE(FileExists(folder / "merge.epub"));
}

// Merges two ePub 2 books and checks that they come out as ePub 3: the page headers, the manifest
// properties and the old table attributes, with no word lost and nothing on standard error.
TEST(FoliomakeMerge, ValidEpub2BooksMergeIntoAValidBookWithEveryWord)
{
    TempFolder folder;
    MakeFolders(folder / "work");
    // The makers write the book and return its words, which are compared with the merged text
    // below. Each writes its own file, so it doesn't matter which of the two calls runs first.
    const std::string text = MakeEpub2Novel(folder / "work/a.epub") + "\n" + MakeEpub2Manual(folder / "work/b.epub");

    const ToolRun run = RunFoliomake({"-merge", folder / "work", folder / "merge.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const EpubBook book = ReadEpubBook(folder / "merge.epub");
    EXPECT_EQ(ContentsTitles(book), (Words{"Harbour Tales", "Manuel du quai"}));
    EXPECT_EQ(MissingWords(text, ReadingText(book)), Words{});
    // The short HTML doctype must stand directly before the root element, so an older, longer
    // doctype left in its place would fail here.
    for (const std::string& name : book.SpinePages())
        EXPECT_NE(book.entries.at(name).find("\n<!DOCTYPE html>\n<html"), std::string::npos) << name;
    // The manifest's hrefs are relative to the package document, hence "book1/..." here, while the
    // entries of the archive are named from its root, "OEBPS/book1/...".
    const pugi::xml_node manifest = book.package->child("package").child("manifest");
    EXPECT_STREQ(manifest.find_child_by_attribute("href", "book1/Text/cover.xhtml").attribute("properties").value(),
                 "svg");
    // The table keeps its look as CSS: its cellpadding on every cell, its widths on its columns.
    const pugi::xml_document tides = Page(book, "OEBPS/book1/Text/chapter02.xhtml");
    // These queries compare the whole style attribute, so the order of the declarations, the
    // spaces and the last semicolon are part of what is expected.
    EXPECT_NE(tides.select_node("//th[.='Time'][@style='padding: 4px;']"), nullptr);
    EXPECT_NE(tides.select_node("//col[@style='width: 40%; text-align: left;']"), nullptr);
    EXPECT_NE(tides.select_node("//td[@style='text-align: right; padding: 4px;']"), nullptr);
    // The valid ePub 2 books and the merged book, in one Java start.
    EXPECT_EQ(EpubCheckErrors({folder / "work/a.epub", folder / "work/b.epub", folder / "merge.epub"}), "");
}

// ePub 3 wants an XHTML page's name to end in ".xhtml": the pages of ePub 2 books named as web pages
// are renamed, clashing with no other file, and every link between pages follows them.
TEST(FoliomakeMerge, TenValidEpub2BooksMergeWithoutAWarning)
{
    // Books 00 and 01 are the novel and the manual; the loop adds 02 to 09, whose pages have web
    // page names. The names have one digit after "book0", so they sort in the order of their
    // numbers.
    TempFolder folder;
    MakeFolders(folder / "work");
    std::vector<std::string> books = {folder / "work/book00.epub", folder / "work/book01.epub"};
    std::string text = MakeEpub2Novel(books[0]) + "\n" + MakeEpub2Manual(books[1]);
    for (int i = 2; i < 10; ++i) {
        books.push_back(folder / ("work/book0" + std::to_string(i) + ".epub"));
        text += "\n" + MakeEpub2WithHtmlNames(books.back(), "Pages" + std::to_string(i));
    }

    const ToolRun run = RunFoliomake({"-merge", folder / "work", folder / "merge.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const EpubBook book = ReadEpubBook(folder / "merge.epub");
    EXPECT_EQ(MissingWords(text, ReadingText(book)), Words{});
    EXPECT_EQ(book.Contents().size(), 10u);
    Words renamed;
    // Folders in the merged book count from 1, so book3 holds book02.epub, the first with web page
    // names. The slash at the end of the prefix matters with ten books: "OEBPS/book1" without it
    // would also match book10.
    for (const std::string& page : book.SpinePages())
        if (page.rfind("OEBPS/book3/", 0) == 0)
            renamed.push_back(page);
    // The list is in spine order. The name chapter.xhtml belongs to the page linked as "the kept
    // chapter", so the old chapter gets the free name chapter-2.xhtml. File names hold the é
    // itself, while links hold it percent-encoded.
    EXPECT_EQ(renamed, (Words{"OEBPS/book3/start.xhtml", "OEBPS/book3/quaié.xhtml", "OEBPS/book3/chapter-2.xhtml",
                              "OEBPS/book3/chapter.xhtml", "OEBPS/book3/Text/deep.xhtml"}));
    // The new names pass this search: in ".xhtml" the dot is followed by an x, so ".htm" doesn't
    // occur in it.
    for (const std::string& name : book.names)
        EXPECT_EQ(name.find(".htm"), std::string::npos) << name;
    // The cases cover links with and without a fragment, down into a folder and back up, to the
    // page itself and between the two chapters. A bare fragment and an absolute web address must
    // stay as they are, the latter although it ends in ".html".
    const struct {
        const char* page;
        const char* link;  // XPath of the link's target
        const char* target;
    } kLinks[] = {
        {"start.xhtml", "//a[.='the quay']/@href", "quai%C3%A9.xhtml#quay"},
        {"start.xhtml", "//a[.='the deep page']/@href", "Text/deep.xhtml#deep"},
        {"start.xhtml", "//a[.='the old chapter']/@href", "chapter-2.xhtml"},
        {"start.xhtml", "//a[.='the kept chapter']/@href", "chapter.xhtml#kept"},
        {"start.xhtml", "//a[.='this page']/@href", "./start.xhtml#top"},
        {"start.xhtml", "//a[.='its top']/@href", "#top"},
        {"start.xhtml", "//a[.='its web page']/@href", "http://example.org/start.html"},
        {"quaié.xhtml", "//*[local-name()='a']/@xlink:href", "start.xhtml#top"},
        {"chapter-2.xhtml", "//a/@href", "chapter.xhtml"},
        {"chapter.xhtml", "//a/@href", "chapter-2.xhtml#old"},
        {"Text/deep.xhtml", "//a[.='the start']/@href", "../start.xhtml#top"},
        {"Text/deep.xhtml", "//a[.='the quay']/@href", "../quai%C3%A9.xhtml"},
    };
    for (const auto& link : kLinks) {
        SCOPED_TRACE(std::string(link.page) + " " + link.link);
        const pugi::xml_document page = Page(book, std::string("OEBPS/book3/") + link.page);
        // A query without a match gives an empty value, so a lost link shows up as a plain
        // mismatch with its target.
        EXPECT_STREQ(page.select_node(link.link).attribute().value(), link.target);
    }
    // The ten books and the merged book, in one Java start.
    books.push_back(folder / "merge.epub");
    EXPECT_EQ(EpubCheckErrors(books), "");
}

// ePub 3's CSS has no direction and unicode-bidi: they leave the style sheets and style attributes
// of ePub 2 books, everything else kept, a style attribute's direction becoming the element's dir.
// A style sheet's right-to-left text is named on standard error.
TEST(FoliomakeMerge, RightToLeftStylesOfEpub2BooksBecomeDirAttributes)
{
    TempFolder folder;
    MakeFolders(folder / "work");
    // The right-to-left book is named a.epub so that it comes first and its files lie under book1,
    // where the checks below look for them.
    const std::string text =
        MakeEpub2RightToLeft(folder / "work/a.epub") + "\n" + MakeEpub2Novel(folder / "work/b.epub");

    const ToolRun run = RunFoliomake({"-merge", folder / "work", folder / "merge.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The whole of standard error is compared: one warning for the right-to-left book and none for
    // the novel.
    EXPECT_EQ(run.errors, "foliomake: " + folder / "work/a.epub" +
                              " sets text right to left in its style sheets, which ePub 3 cannot say: that text may "
                              "read left to right\n");
    const EpubBook book = ReadEpubBook(folder / "merge.epub");
    EXPECT_EQ(MissingWords(text, ReadingText(book)), Words{});
    // The words "direction: rtl" must survive in the comment and in the quoted content string,
    // where they are no declarations, so a plain search and replace would fail here. The h1 rule
    // stays inside its media block with an empty body.
    EXPECT_EQ(book.entries.at("OEBPS/book1/Styles/book.css"),
              "@charset \"utf-8\";\n"
              "/* Hebrew runs right to left: direction: rtl; } */\n"
              "body { font-family: serif; }\n"
              "p.latin {\n  text-align: left;\n}\n"
              "blockquote:before { content: \"direction: rtl; }\"; }\n"
              "@media screen { h1 {} }\n");
    // text().get() points into the page's document. The temporary returned by Page lives until the
    // comparison is done, so the pointer must not be kept beyond this statement.
    EXPECT_STREQ(Page(book, "OEBPS/book1/Text/tides.xhtml").select_node("//style").node().text().get(),
                 "/**/\nh2 { color: navy; }\n/**/");
    const pugi::xml_document log = Page(book, "OEBPS/book1/Text/log.xhtml");
    const struct {
        const char* path;
        const char* dir;    // "" for none
        const char* style;  // "" for none
    } kElements[] = {
        {"//h1", "rtl", ""},
        {"//p[1]", "rtl", "text-align:justify"},
        {"//p[@class='latin']", "ltr", "color: #333333"},
        {"//span", "rtl", ""},
        {"//p[4]", "", "text-indent: 1em"},
    };
    for (const auto& element : kElements) {
        SCOPED_TRACE(element.path);
        const pugi::xml_node found = log.select_node(element.path).node();
        // Without this stop a missing element would read like one without attributes, since
        // pugixml gives "" for both; that is also why "" can stand for "none" in the table.
        ASSERT_TRUE(found);
        EXPECT_STREQ(found.attribute("dir").value(), element.dir);
        EXPECT_STREQ(found.attribute("style").value(), element.style);
    }
    // The valid ePub 2 books and the merged book, in one Java start.
    EXPECT_EQ(EpubCheckErrors({folder / "work/a.epub", folder / "work/b.epub", folder / "merge.epub"}), "");
}

// Checks that the presentational elements and attributes of an HTML 4 page are turned into style
// attributes, and its named link targets into ids, without losing a word.
TEST(FoliomakeMerge, HtmlFourMarkupOfOlderBooksBecomesCssAndIds)
{
    TempFolder folder;
    MakeFolders(folder / "work");
    const std::string text = MakeEpub2Transitional(folder / "work/lighthouse.epub");

    const ToolRun run = RunFoliomake({"-merge", folder / "work", folder / "merge.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const EpubBook book = ReadEpubBook(folder / "merge.epub");
    EXPECT_EQ(MissingWords(text, ReadingText(book)), Words{});
    const pugi::xml_document page = Page(book, "OEBPS/book1/lighthouse.xhtml");
    // The targets of the page's links are ids now.
    EXPECT_NE(page.select_node("//a[@id='start']"), nullptr);
    EXPECT_NE(page.select_node("//a[@id='keeper']"), nullptr);
    EXPECT_NE(page.select_node("//a[@id='tides']"), nullptr);
    // An id next to a leftover name would still satisfy the checks above, so the name attribute
    // has to be gone from the whole page.
    EXPECT_EQ(page.select_node("//*[@name]"), nullptr);
    // Elements are found by what they contain, such as the paragraph around the "start" target or
    // the cell with the text "Beam", because the markup that set their look is no longer there.
    // Styles are compared as whole strings, order of declarations included.
    const struct {
        const char* path;
        const char* style;
    } kStyles[] = {
        {"//div[h1]", "text-align: center;"},
        {"//h1/span", "font-family: Georgia, serif; font-size: x-large; color: #003366;"},
        {"//p[a/@id='start']", "text-align: justify;"},
        {"//img", "border-style: none; float: left; margin-left: 4px; margin-right: 4px; margin-top: 2px; "
                  "margin-bottom: 2px; width: 50%;"},
        {"//ul[li='Wick']", "list-style-type: square;"},
        {"//td[.='Beam']", "white-space: nowrap; width: 20px; height: 10px; background-color: red; padding: 3px;"},
        {"//body", "background-color: #ffffff;"},
    };
    for (const auto& expected : kStyles) {
        SCOPED_TRACE(expected.path);
        const pugi::xpath_node found = page.select_node(expected.path);
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found.node().attribute("style").value(), expected.style);
    }
    // These are element names: "dir" is the old list element here, not the attribute that sets the
    // direction of text.
    for (const char* obsolete : {"center", "font", "strike", "dir", "basefont", "tt", "big"})
        EXPECT_EQ(page.select_node((std::string("//") + obsolete).c_str()), nullptr) << obsolete;
    EXPECT_EQ(page.select_node("//meta"), nullptr) << "the http-equiv pragmas";
    EXPECT_EQ(EpubCheckErrors({folder / "merge.epub"}), "");
}

// A book's own contents page is part of its reading text. It must keep its place before the log
// page, and the spine may hold nothing but these two pages.
TEST(FoliomakeMerge, AContentsPageOfABookStaysAPage)
{
    TempFolder folder;
    MakeFolders(folder / "work");
    const std::string text = MakeEpub3WithContentsPage(folder / "work/log.epub");

    const ToolRun run = RunFoliomake({"-merge", folder / "work", folder / "merge.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const EpubBook book = ReadEpubBook(folder / "merge.epub");
    EXPECT_EQ(MissingWords(text, ReadingText(book)), Words{});
    EXPECT_EQ(book.SpinePages(), (Words{"OEBPS/book1/toc.xhtml", "OEBPS/book1/log.xhtml"}));
    EXPECT_EQ(EpubCheckErrors({folder / "merge.epub"}), "");
}

// The conversion page converts every document with the settings' information, then merges.
TEST(FoliomakeMerge, TheBooksSharedIdentifierGoesIntoTheMergedBook)
{
    // The rule behind the cases: the merge's own -identifier wins; otherwise an identifier that
    // all the books share is kept; otherwise a new one is made. The number of identifiers is also
    // the number of books, so the second case merges a single book.
    const struct {
        const char* label;
        std::vector<std::string> identifiers;  // of the books; "" for one made
        std::vector<std::string> mergeOptions;
        std::string expected;  // "" for one made
    } kCases[] = {
        {"the settings' identifier in every book", {"isbn-978-3-16", "isbn-978-3-16"}, {}, "isbn-978-3-16"},
        {"the one book's identifier", {"isbn-978-3-16"}, {}, "isbn-978-3-16"},
        {"the merge's own identifier",
         {"isbn-978-3-16", "isbn-978-3-16"},
         {"-identifier", "isbn-978-1-23"},
         "isbn-978-1-23"},
        {"books of their own identifiers", {"isbn-978-3-16", "isbn-978-1-23"}, {}, ""},
        {"books without one", {"", ""}, {}, ""},
    };
    // Each case's folder stays until all the merged books are checked in one Java start.
    std::vector<std::unique_ptr<TempFolder>> folders;
    std::vector<std::string> merged;
    for (const auto& testCase : kCases) {
        SCOPED_TRACE(testCase.label);
        // emplace_back returns the new element, a unique_ptr, which is dereferenced here. The
        // folders themselves don't move when the vector grows.
        const TempFolder& folder = *folders.emplace_back(std::make_unique<TempFolder>());
        MakeFolders(folder / "work");
        std::vector<std::string> bookIdentifiers;
        std::string text;
        for (size_t i = 0; i < testCase.identifiers.size(); ++i) {
            const std::string name = "part" + std::to_string(i) + ".epub";
            const std::string& identifier = testCase.identifiers[i];
            text += "Words of part " + std::to_string(i) + "\n";
            // An empty identifier means that the option is left out altogether, not passed with an
            // empty value, so foliomake makes one for the book.
            MakeBook(folder, name, "Part", "Words of part " + std::to_string(i),
                     identifier.empty() ? Words{} : Words{"-identifier", identifier});
            // Read back from the finished book, because an identifier made by foliomake isn't
            // known before the run.
            bookIdentifiers.push_back(ReadEpubBook(folder / ("work/" + name)).Metadata("dc:identifier"));
        }
        merged.push_back(folder / "merge.epub");
        std::vector<std::string> arguments = testCase.mergeOptions;
        arguments.insert(arguments.end(), {"-merge", folder / "work", merged.back()});
        const ToolRun run = RunFoliomake(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const EpubBook book = ReadEpubBook(merged.back());
        EXPECT_EQ(MissingWords(text, ReadingText(book)), Words{});
        const std::string identifier = book.Metadata("dc:identifier");
        // A made identifier can't be compared with a fixed value. Its prefix is checked, and it
        // must differ from that of each book, so copying the first book's identifier would fail.
        if (testCase.expected.empty()) {
            EXPECT_EQ(identifier.rfind("urn:uuid:", 0), 0u) << identifier;
            for (const std::string& bookIdentifier : bookIdentifiers)
                EXPECT_NE(identifier, bookIdentifier);
        } else {
            EXPECT_EQ(identifier, testCase.expected);
        }
    }
    EXPECT_EQ(EpubCheckErrors(merged), "");
}

// Two books share a title and a third has none: these get their file names without the extension
// as contents entries, while "The Quay", which is unique, keeps its title.
TEST(FoliomakeMerge, BooksOfOneTitleAreToldApartByTheirFileNames)
{
    TempFolder folder;
    MakeFolders(folder / "work");
    MakeBook(folder, "harbour.epub", "Collected", "Text of the harbour");
    MakeBook(folder, "lighthouse.epub", "Collected", "Text of the lighthouse");
    MakeBook(folder, "quay.epub", "The Quay", "Text of the quay");
    MakeForeignEpub(folder / "work/untitled.epub", "3.0", "");

    const ToolRun run = RunFoliomake({"-merge", folder / "work", folder / "merge.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const EpubBook book = ReadEpubBook(folder / "merge.epub");
    EXPECT_EQ(ContentsTitles(book), (Words{"harbour", "lighthouse", "The Quay", "untitled"}));
    // The file names replace titles in the contents alone; the merged book is still called by the
    // first book's real title, not "harbour".
    EXPECT_EQ(book.Metadata("dc:title"), "Collected");
    // The last "Text of" has no name after it because the untitled book's page repeats its title,
    // which is empty.
    EXPECT_EQ(MissingWords("Text of the harbour Text of the lighthouse Text of the quay Text of", ReadingText(book)),
              Words{});
    EXPECT_EQ(EpubCheckErrors({folder / "merge.epub"}), "");
}

}  // namespace
