// An HTML document's own title and language name the book when the command line does not.
#include <gtest/gtest.h>

#include "epub_check.h"
#include "epubcheck_run.h"
#include "foliomake_run.h"

namespace {

// Converts a series of small pages and checks the title and language each book gets from its page,
// the command line or a fallback. Every case writes its own page, puts its options before the two
// paths and compares the package's metadata with the expected pair. The books stay in the shared
// folder until the loop ends, so that one EPUBCheck run covers them all.
TEST(FoliomakeHtmlDocumentInfo, TheTitleAndLanguageOfThePageNameTheBook)
{
    // The last two strings are the expected metadata. Without a usable title the file's name
    // without its extension serves, so odd.html gives "odd"; without a usable language tag the
    // book gets "en". A language given by name becomes its tag, as French gives "fr".
    const struct {
        const char* label;
        const char* fileName;
        std::string html;
        std::vector<std::string> options;
        const char* title;
        const char* language;
    } kCases[] = {
        {"a Japanese page", "ja.html",
         "<html lang=\"ja\"><head><meta charset=\"utf-8\"><title>日本語の本</title></head><body><p>本文</p></body></html>",
         {}, "日本語の本", "ja"},
        {"blanks and lines in the title", "blanks.html",
         "<html lang='en-GB'><head><title>\n  The   Harbour\n\tGuide  </title></head><body><p>x</p></body></html>",
         {}, "The Harbour Guide", "en-GB"},
        {"XHTML's xml:lang", "page.xhtml",
         "<?xml version='1.0' encoding='utf-8'?><html xmlns='http://www.w3.org/1999/xhtml' xml:lang='de'><head>"
         "<title>Der Hafen</title></head><body><p>x</p></body></html>",
         {}, "Der Hafen", "de"},
        {"the command line first", "given.html",
         "<html lang='ja'><head><title>日本語の本</title></head><body><p>x</p></body></html>",
         {"-title", "Given title", "-language", "French"}, "Given title", "fr"},
        {"blank options count as none", "blank.html",
         "<html lang='it'><head><title>Il porto</title></head><body><p>x</p></body></html>",
         {"-title", "  ", "-language", ""}, "Il porto", "it"},
        {"no title, no language", "untitled.html", "<p>Only a paragraph</p>", {}, "untitled", "en"},
        {"a blank title and no language tag", "odd.html",
         "<html lang='not a tag!'><head><title>  </title></head><body><p>x</p></body></html>", {}, "odd", "en"},
    };
    TempFolder folder;
    std::vector<std::string> books;
    for (const auto& page : kCases) {
        SCOPED_TRACE(page.label);
        WriteFileBytes(folder / page.fileName, page.html);
        books.push_back(folder / (std::string(page.fileName) + ".epub"));
        std::vector<std::string> arguments = page.options;
        arguments.push_back(folder / page.fileName);
        arguments.push_back(books.back());
        const ToolRun run = RunFoliomake(arguments);
        // Stops here on failure, as there may be no book to read.
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const EpubBook book = ReadEpubBook(books.back());
        EXPECT_EQ(book.Metadata("dc:title"), page.title);
        EXPECT_EQ(book.Metadata("dc:language"), page.language);
        // The package element carries the language as well, and it must agree with dc:language.
        EXPECT_STREQ(book.package->child("package").attribute("xml:lang").value(), page.language);
    }
    EXPECT_EQ(EpubCheckErrors(books), "");
}

}  // namespace
