// RTF documents made to exhaust memory: groups nested tens of millions deep, more text and
// structure than a book may take, and pictures beyond the bound of one. Their runs stay within the
// memory the README states, and such a picture is described.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "epub_check.h"
#include "epubcheck_run.h"
#include "foliomake_run.h"
#include "test_documents.h"
#include "words_kept.h"

namespace {

// What the README promises for a run on any RTF document.
constexpr long kRtfRunKilobytes = 1536 * 1024;

TEST(FoliomakeRtfBounds, GroupsNestedTensOfMillionsDeepTakeLittleMemory)
{
    // Each level used to cost the group stack 12 bytes: 400 MB here, and more while it grew.
    const size_t kDepth = 32 * 1024 * 1024;
    std::string rtf = "{\\rtf1 Before ";
    rtf.append(kDepth, '{');
    rtf += "\\b deep";
    rtf.append(kDepth, '}');
    rtf += " after\\par}";
    TempFolder folder;
    WriteFileBytes(folder / "deep.rtf", rtf);
    rtf.clear();

    const MeasuredRun measured = RunFoliomakeMeasured({folder / "deep.rtf", folder / "deep.epub"});
    ASSERT_EQ(measured.run.exitCode, 0) << measured.run.errors;
    // The document itself and the program, nothing for each level.
    EXPECT_LT(measured.peakKilobytes, 256 * 1024);
    const EpubBook book = ReadEpubBook(folder / "deep.epub");
    EXPECT_EQ(MissingWords("Before deep after", ReadingText(book)), std::vector<std::string>{});
    EXPECT_NE(book.entries.at(book.packageFolder + "content.xhtml").find("<p>Before <b>deep</b> after</p>"),
              std::string::npos);
    EXPECT_EQ(EpubCheckErrors({folder / "deep.epub"}), "");
}

TEST(FoliomakeRtfBounds, MoreContentThanABookMayTakeIsAnError)
{
    const struct {
        const char* label;
        std::string unit;
        size_t count;
    } kCases[] = {
        {"millions of empty table cells", "\\cell ", 4000000},
        {"millions of notes", "a{\\footnote b}", 300000},
        {"millions of changes of emphasis", "\\b1x\\b0x", 3000000},
        {"60 MB of ampersands, 300 MB once escaped", "&", 60000000},
    };
    TempFolder folder;
    for (const auto& hostile : kCases) {
        SCOPED_TRACE(hostile.label);
        std::string rtf = "{\\rtf1 ";
        rtf.reserve(rtf.size() + hostile.unit.size() * hostile.count + 1);
        for (size_t i = 0; i < hostile.count; ++i)
            rtf += hostile.unit;
        WriteFileBytes(folder / "hostile.rtf", rtf + "}");
        rtf.clear();

        const MeasuredRun measured = RunFoliomakeMeasured({folder / "hostile.rtf", folder / "book.epub"});
        EXPECT_EQ(measured.run.exitCode, 1);
        EXPECT_EQ(measured.run.errors, "foliomake: cannot read the RTF document " + folder / "hostile.rtf" +
                                           ": its text and structure would take more than 256 MB\n");
        EXPECT_LT(measured.peakKilobytes, kRtfRunKilobytes);
        EXPECT_FALSE(FileExists(folder / "book.epub"));
    }
}

// A picture beyond the bound of one is left out and described, whether its data is hex digits or
// binary; a small one beside it is kept. The large one is a PNG too, which readers show whatever
// follows its end, so that only the bound leaves it out.
TEST(FoliomakeRtfBounds, APictureBeyondItsBoundIsDescribed)
{
    const std::string png = PictureBytes("PNG");
    const size_t kPadding = 64u * 1024 * 1024 + 1 - png.size();
    std::string hexPng;
    for (const char byte : png) {
        hexPng += "0123456789abcdef"[static_cast<unsigned char>(byte) >> 4];
        hexPng += "0123456789abcdef"[static_cast<unsigned char>(byte) & 0xF];
    }
    const struct {
        const char* label;
        std::string data;
    } kCases[] = {
        {"hex digits", hexPng + std::string(2 * kPadding, 'f')},
        {"binary data", "\\bin" + std::to_string(png.size() + kPadding) + " " + png + std::string(kPadding, '\xFF')},
    };
    TempFolder folder;
    std::vector<std::string> books;
    for (const auto& huge : kCases) {
        SCOPED_TRACE(huge.label);
        WriteFileBytes(folder / "huge.rtf",
                       "{\\rtf1 Huge {\\pict{\\*\\picprop{\\sp{\\sn wzDescription}{\\sv Whole coast}}}\\pngblip " +
                           huge.data + "} small {\\pict\\pngblip\\bin" + std::to_string(png.size()) + " " + png +
                           "}\\par}");
        books.push_back(folder / (std::to_string(books.size()) + ".epub"));
        const ToolRun run = RunFoliomake({folder / "huge.rtf", books.back()});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        const EpubBook book = ReadEpubBook(books.back());
        ASSERT_EQ(book.Pictures().size(), 1u);
        EXPECT_TRUE(book.entries.at(book.Pictures().front()) == png);
        EXPECT_EQ(MissingWords("Huge Whole coast small", ReadingText(book)), std::vector<std::string>{});
    }
    EXPECT_EQ(EpubCheckErrors(books), "");
}

}  // namespace
