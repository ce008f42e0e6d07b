// PDF documents: the title and language they declare, and the time their reading may take.
#include <gtest/gtest.h>

#include <dirent.h>

#include <QPainter>
#include <QPdfWriter>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "epub_check.h"
#include "epubcheck_run.h"
#include "foliomake_run.h"
#include "pdf_documents.h"
#include "words_kept.h"

namespace {

std::string QtPdf(const std::string& title, const std::string& text)
{
    TempFolder folder;
    QPdfWriter writer(QString::fromStdString(folder / "qt.pdf"));
    writer.setTitle(QString::fromStdString(title));
    QPainter painter(&writer);
    painter.setFont(QFont("Liberation Sans", 12));
    painter.drawText(QRect(0, 0, writer.width(), writer.height() / 4), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(text));
    // Ending the painting completes the PDF file, so this must come before its bytes are read
    // back.
    painter.end();
    return ReadFileBytes(folder / "qt.pdf");
}

// A file of /proc, "" when its process is gone.
std::string ProcessFile(const std::string& path)
{
    // Read to the end of the stream, not by size, since files in /proc report a size of 0.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pids of the running programs of that name whose command line names the file.
std::vector<std::string> ProgramsReading(const char* program, const std::string& file)
{
    std::vector<std::string> pids;
    DIR* processes = opendir("/proc");
    // When /proc cannot be opened the loop does not run and the list stays empty.
    while (const dirent* entry = processes ? readdir(processes) : nullptr) {
        const std::string pid = entry->d_name;
        // /proc holds other entries beside the processes; only names made of digits are pids.
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string folder = "/proc/" + pid + "/";
        // The kernel ends comm with a newline and cuts the name to 15 characters, so a longer
        // program name would not match. The arguments in cmdline are separated by null bytes,
        // which find passes over. A process that ends between the two reads gives "" and is not
        // counted.
        if (ProcessFile(folder + "comm") == std::string(program) + "\n" &&
            ProcessFile(folder + "cmdline").find(file) != std::string::npos)
            pids.push_back(pid);
    }
    if (processes)
        closedir(processes);
    return pids;
}

// Whether the condition holds within 20 seconds, looked at ten times a second.
bool Eventually(const std::function<bool()>& condition)
{
    for (int tries = 0; tries < 200; ++tries) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A last look after the last wait: 200 waits of 100 milliseconds make the 20 seconds.
    return condition();
}

// Each case is written to a file of its own name, converted, and its book's title, language and
// words compared. The name matters: a document without a title must give a book named after the
// file, as with "updated", "odd" and "plain".
TEST(FoliomakePdf, TheDocumentsOwnTitleAndLanguageNameTheBook)
{
    // The titles and languages come in PDF's several spellings. FEFF at the start of a hex string
    // marks UTF-16, so 65E5 is the first character of the Japanese title; octal 351 in a literal
    // string is 0xE9, the é of Café; the bytes 65 6E 2D 47 42 spell en-GB.
    const struct {
        const char* label;
        const char* name;
        std::function<std::string()> make;
        std::vector<std::string> options;
        std::string title;
        // "en" is expected where the document names no language, or names something that is no
        // language tag.
        std::string language;
        std::string text;
    } kCases[] = {
        {"a title in UTF-16, a language in the catalog",
         "report",
         [] { return SimplePdf("Quay report", "/Lang (ja-JP)", "/Title <FEFF65E5672C8A9E306E672C>"); },
         {},
         "日本語の本",
         "ja-JP",
         "Quay report"},
        {"a title with escapes, a language as a hex string",
         "tides",
         [] { return SimplePdf("Tide table", "/Lang <656E2D4742>", "/Title (Caf\\351 \\(Tides\\))"); },
         {},
         "Café (Tides)",
         "en-GB",
         "Tide table"},
        {"the catalog packed in an object stream",
         "packed",
         [] { return PackedCatalogPdf("Packed words", "/Lang (de)", "/Title (Kai)"); },
         {},
         "Kai",
         "de",
         "Packed words"},
        {"the catalog of the last update",
         "updated",
         [] { return UpdatedCatalogPdf("Updated words", "/Lang (fr)", "/Lang (es)"); },
         {},
         "updated",
         "es",
         "Updated words"},
        {"a language that is no tag",
         "odd",
         [] { return SimplePdf("Odd words", "/Lang (not a tag)", ""); },
         {},
         "odd",
         "en",
         "Odd words"},
        {"neither", "plain", [] { return SimplePdf("Plain words", "", ""); }, {}, "plain", "en", "Plain words"},
        {"Qt's writer: a title",
         "qt",
         [] { return QtPdf("Written by Qt", "Quayside words"); },
         {},
         "Written by Qt",
         "en",
         "Quayside words"},
        {"the command line's own",
         "given",
         [] { return SimplePdf("Given words", "/Lang (ja)", "/Title (Kai)"); },
         {"-title", "Given", "-language", "Italian"},
         "Given",
         "it",
         "Given words"},
    };
    TempFolder folder;
    // Collected so that one EPUBCheck run after the loop covers the books of all cases.
    std::vector<std::string> books;
    for (const auto& testCase : kCases) {
        SCOPED_TRACE(testCase.label);
        const std::string document = folder / (std::string(testCase.name) + ".pdf");
        WriteFileBytes(document, testCase.make());
        books.push_back(folder / (std::string(testCase.name) + ".epub"));
        std::vector<std::string> arguments = testCase.options;
        arguments.insert(arguments.end(), {document, books.back()});
        const ToolRun run = RunFoliomake(arguments);
        // Without a book the checks below have nothing to read, so a failed run ends the whole
        // test here.
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const EpubBook book = ReadEpubBook(books.back());
        EXPECT_EQ(book.Metadata("dc:title"), testCase.title);
        EXPECT_EQ(book.Metadata("dc:language"), testCase.language);
        // Compared with an empty list, so that a failure prints the missing words themselves.
        EXPECT_EQ(MissingWords(testCase.text, ReadingText(book)), std::vector<std::string>{});
    }
    EXPECT_EQ(EpubCheckErrors(books), "");
}

TEST(FoliomakePdf, PagesThatTakeTooLongToReadEndTheRunWithoutABook)
{
    TempFolder folder;
    const std::string document = folder / "forms.pdf";
    WriteFileBytes(document, RepeatedFormPdf());
    const ToolRun run = RunFoliomake({document, folder / "forms.epub"});
    EXPECT_EQ(run.exitCode, 1);
    // The whole message is compared, with the page count and the time limit in it, so a change to
    // either in the program has to be made here too.
    EXPECT_EQ(run.errors, "foliomake: cannot read the PDF document " + document +
                              ": reading its 1 page took more than 6 seconds\n");
    EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"forms.pdf"}) << "a book or a part of one";
    // Looked at once, without waiting: the run must have ended its pdftotext before it exits
    // itself.
    EXPECT_EQ(ProgramsReading("pdftotext", document), std::vector<std::string>{});
}

TEST(FoliomakePdf, AKilledRunTakesItsPdftotextAlong)
{
    TempFolder folder;
    const std::string document = folder / "forms.pdf";
    WriteFileBytes(document, RepeatedFormPdf());
    // Started without waiting for its end; the slow document keeps pdftotext busy long enough to
    // be found.
    RunningProgram run = StartProgram(FoliomakePath(), {document, folder / "forms.epub"}, {});
    // The reader has to be seen running first, or the empty list expected at the end would prove
    // nothing.
    ASSERT_TRUE(Eventually([&] { return !ProgramsReading("pdftotext", document).empty(); }));
    ASSERT_TRUE(KillProgram(run));
    // Polled, because the reader may end a moment after the program that started it.
    EXPECT_TRUE(Eventually([&] { return ProgramsReading("pdftotext", document).empty(); }));
}

}  // namespace
