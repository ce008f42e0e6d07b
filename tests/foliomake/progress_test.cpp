// The page total and each page done, as lines ended by CR LF; a killed run leaves no book.
#include <gtest/gtest.h>

#include <QProcess>

#include "foliomake_run.h"
#include "test_documents.h"

namespace {

// For 2 pages: pagenum:2, curpage:1 and curpage:2, each line ended by CR LF, the last one too.
std::string ExpectedLines(int pages)
{
    std::string lines = "pagenum:" + std::to_string(pages) + "\r\n";
    for (int page = 1; page <= pages; ++page)
        lines += "curpage:" + std::to_string(page) + "\r\n";
    return lines;
}

TEST(FoliomakeProgress, PagesAreTextAmountsOrPicturesReportedInOrder)
{
    TempFolder folder;
    // 3 paragraphs of 1500 characters: 4500 characters fill three pages of 2000.
    const std::string paragraph(1500, 'x');
    WriteFileBytes(folder / "long.txt", paragraph + "\n\n" + paragraph + "\n\n" + paragraph + "\n");
    MakePng(folder / "a.png", 3, 3);
    MakePng(folder / "b.png", 3, 3);
    WriteFileBytes(folder / "pictures.html", "<p>short</p><img src='a.png'><p>mid</p><img src='b.png'>");
    WriteFileBytes(folder / "empty.txt", "");

    // The 4500 characters need 2.25 pages, rounded up to 3. The second document reaches 3 with two
    // pictures and only a few letters of text, and an empty document still counts as one page.
    const struct {
        const char* input;
        int pages;
    } kCases[] = {{"long.txt", 3}, {"pictures.html", 3}, {"empty.txt", 1}};
    for (const auto& input : kCases) {
        SCOPED_TRACE(input.input);
        const ToolRun run = RunFoliomake({folder / input.input, folder / "book.epub"}, {{"FOLIOMAKE_DELAY_MS", "5"}});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.output, ExpectedLines(input.pages));
    }
}

TEST(FoliomakeProgress, AKilledRunLeavesNoBook)
{
    TempFolder folder;
    // 9000 characters are five pages of 2000, so pages are still to be done when the first one is
    // reported.
    WriteFileBytes(folder / "long.txt", std::string(9000, 'y'));
    QProcess converter;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("FOLIOMAKE_DELAY_MS", "400");
    converter.setProcessEnvironment(environment);
    converter.start(QString::fromStdString(FoliomakePath()),
                    {"-odir", QString::fromStdString(folder / "out"), QString::fromStdString(folder / "long.txt")});
    ASSERT_TRUE(converter.waitForStarted());
    QByteArray output;
    // Output may arrive in pieces, so it is gathered until the line shows up; ten seconds without
    // any output, or the end of the program, stop the loop and the check below fails.
    while (!output.contains("curpage:1") && converter.waitForReadyRead(10000))
        output += converter.readAllStandardOutput();
    ASSERT_TRUE(output.contains("curpage:1")) << output.toStdString();
    converter.kill();
    // The folder is looked at only once the process is gone, so nothing can be written to it
    // afterwards.
    converter.waitForFinished();

    // An empty list rules out a partly written file as well as a finished book.
    EXPECT_EQ(FolderNames(folder / "out"), std::vector<std::string>{});
}

}  // namespace
