// Inputs that are no regular files or far too large: refused at once with a clear error, in
// little memory, where they used to be read for ever or until memory ran out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "epub_check.h"
#include "foliomake_run.h"
#include "test_documents.h"

namespace {

// Far below the gigabytes these inputs used to take, far above what a refusal needs (under the
// sanitizers too).
constexpr long kBoundedKilobytes = 300 * 1024;

TEST(FoliomakeBoundedInputs, DevicesFifosAndHugeFilesAreNoPicturesOrCovers)
{
    TempFolder folder;
    ASSERT_EQ(mkfifo((folder / "fifo.png").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (folder / "zero.png").c_str()), 0);
    // Sparse: as large as it says, without taking the disk.
    WriteFileBytes(folder / "huge.png", "");
    ASSERT_EQ(truncate((folder / "huge.png").c_str(), 65 * 1024 * 1024), 0);
    WriteFileBytes(folder / "page.html", "<p>Text stays</p><img src='fifo.png' alt='fifo'><img src='zero.png' alt='zero'>"
                                         "<img src='huge.png' alt='huge'>");
    for (const char* cover : {"fifo.png", "zero.png"}) {
        SCOPED_TRACE(cover);
        const MeasuredRun measured =
            RunFoliomakeMeasured({"-cover", folder / cover, folder / "page.html", folder / "book.epub"});
        ASSERT_EQ(measured.run.exitCode, 0) << measured.run.errors;
        EXPECT_EQ(measured.run.errors,
                  "foliomake: the book has no cover: cannot read " + folder / cover + ": not a regular file\n");
        EXPECT_LT(measured.peakKilobytes, kBoundedKilobytes);
        const EpubBook book = ReadEpubBook(folder / "book.epub");
        EXPECT_TRUE(book.Pictures().empty());
        EXPECT_NE(book.AllText().find("Text stays"), std::string::npos);
    }
    const ToolRun run = RunFoliomake({"-cover", folder / "huge.png", folder / "page.html", folder / "book.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "foliomake: the book has no cover: " + folder / "huge.png" + " is larger than 64 MB\n");
    EXPECT_TRUE(ReadEpubBook(folder / "book.epub").Pictures().empty());
}

TEST(FoliomakeBoundedInputs, InputsThatAreNoRegularFilesAreErrors)
{
    TempFolder folder;
    ASSERT_EQ(mkfifo((folder / "fifo.txt").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (folder / "zero.rtf").c_str()), 0);
    ASSERT_EQ(symlink("/dev/urandom", (folder / "random.html").c_str()), 0);
    MakeFolders(folder / "folder.docx");
    for (const char* input : {"fifo.txt", "zero.rtf", "random.html", "folder.docx"}) {
        SCOPED_TRACE(input);
        const MeasuredRun measured = RunFoliomakeMeasured({"-odir", folder / "out", folder / input});
        EXPECT_EQ(measured.run.exitCode, 1);
        EXPECT_EQ(measured.run.errors, "foliomake: cannot read " + folder / input + ": not a regular file\n");
        EXPECT_LT(measured.peakKilobytes, kBoundedKilobytes);
        EXPECT_FALSE(FileExists(folder / "out"));
    }
}

TEST(FoliomakeBoundedInputs, AHugeWordEntryIsRefusedWhateverItsHeaderSays)
{
    TempFolder folder;
    const size_t kEntry = 500u * 1024 * 1024;
    MakeDocxBomb(folder / "honest.docx", kEntry, true);
    MakeDocxBomb(folder / "lying.docx", kEntry, false);
    for (const char* input : {"honest.docx", "lying.docx"}) {
        SCOPED_TRACE(input);
        const MeasuredRun measured = RunFoliomakeMeasured({folder / input, folder / "book.epub"});
        EXPECT_EQ(measured.run.exitCode, 1);
        EXPECT_EQ(measured.run.errors,
                  "foliomake: word/document.xml in " + folder / input + " is larger than 64 MB\n");
        EXPECT_LT(measured.peakKilobytes, kBoundedKilobytes);
        EXPECT_FALSE(FileExists(folder / "book.epub"));
    }
}

TEST(FoliomakeBoundedInputs, MarkupBeyondTheParsersBoundsIsAnError)
{
    const struct {
        const char* label;
        std::string unit;
        int count;
        const char* why;
    } kCases[] = {
        {"nested two hundred thousand deep", "<div>", 200000, "its markup is nested too deeply to parse in time"},
        {"a million paragraphs of one letter", "<p>x", 1000000, "its markup needs more memory than it may take"},
    };
    TempFolder folder;
    for (const auto& markup : kCases) {
        SCOPED_TRACE(markup.label);
        std::string html;
        for (int i = 0; i < markup.count; ++i)
            html += markup.unit;
        WriteFileBytes(folder / "page.html", html);
        const ToolRun run = RunFoliomake({folder / "page.html", folder / "book.epub"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors, "foliomake: cannot read the HTML document " + folder / "page.html" + ": " + markup.why + "\n");
        EXPECT_FALSE(FileExists(folder / "book.epub"));
    }
}

// Millions of empty elements are refused within the memory the README states: the parse tree and
// its copy into the book take at most 64 MB plus 32 bytes per byte of the document, and the run
// little more than that and the document's text. They used to take half as much again and make a
// book.
TEST(FoliomakeBoundedInputs, MillionsOfEmptyElementsEndWithinTheStatedMemory)
{
    constexpr long kDocumentBytes = 8 * 1024 * 1024;
    std::string html;
    while (html.size() + 7 <= static_cast<size_t>(kDocumentBytes))
        html += "<b></b>";
    TempFolder folder;
    WriteFileBytes(folder / "empty.html", html);
    const MeasuredRun measured = RunFoliomakeMeasured({folder / "empty.html", folder / "book.epub"});
    EXPECT_EQ(measured.run.exitCode, 1);
    EXPECT_EQ(measured.run.errors, "foliomake: cannot read the HTML document " + folder / "empty.html" +
                                       ": its markup needs more memory than it may take\n");
    EXPECT_FALSE(FileExists(folder / "book.epub"));
    // The bound, the document's bytes and text, and the program itself.
    long bound = (64 * 1024 * 1024 + 34 * kDocumentBytes) / 1024 + 40 * 1024;
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer gives every small block guard zones several times its size and holds freed
    // blocks back in a quarantine of 256 MB.
    bound *= 4;
#endif
    EXPECT_LT(measured.peakKilobytes, bound);
}

// A text of millions of short lines would cost a hundred times its size as paragraphs and line
// breaks (2 GB for 20 MB of one-letter paragraphs, tens of gigabytes within the file limit); its
// structure is spent from the budget that bounds RTF.
TEST(FoliomakeBoundedInputs, TextOfMillionsOfLinesIsAnError)
{
    constexpr size_t kDocumentBytes = 20 * 1024 * 1024;
    const struct {
        const char* label;
        const char* unit;
    } kCases[] = {
        {"one-letter paragraphs", "a\n\n"},
        {"one paragraph of one-letter lines", "a\n"},
    };
    TempFolder folder;
    for (const auto& hostile : kCases) {
        SCOPED_TRACE(hostile.label);
        std::string text;
        while (text.size() < kDocumentBytes)
            text += hostile.unit;
        WriteFileBytes(folder / "lines.txt", text);
        const MeasuredRun measured = RunFoliomakeMeasured({folder / "lines.txt", folder / "book.epub"});
        EXPECT_EQ(measured.run.exitCode, 1);
        EXPECT_EQ(measured.run.errors, "foliomake: cannot read the text document " + folder / "lines.txt" +
                                           ": its text and structure would take more than 256 MB\n");
        EXPECT_FALSE(FileExists(folder / "book.epub"));
        // The budget, the document's bytes and text, and the program itself.
        long bound = (256 * 1024 * 1024 + 3 * static_cast<long>(kDocumentBytes)) / 1024 + 40 * 1024;
#ifdef __SANITIZE_ADDRESS__
        bound *= 4;
#endif
        EXPECT_LT(measured.peakKilobytes, bound);
    }
}

}  // namespace
