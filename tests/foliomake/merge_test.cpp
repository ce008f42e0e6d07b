// -merge joins every book of a folder, in name order, into one book with one contents entry each.
#include <gtest/gtest.h>

#include "epub_check.h"
#include "foliomake_run.h"
#include "test_documents.h"

namespace {

void MakeBook(const TempFolder& folder, const std::string& name, const std::string& title, const std::string& text)
{
    WriteFileBytes(folder / "source.txt", text);
    const ToolRun run = RunFoliomake({"-title", title, folder / "source.txt", folder / ("work/" + name)});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
}

TEST(FoliomakeMerge, ThreeBooksBecomeOneWithAContentsEntryEach)
{
    TempFolder folder;
    MakeFolders(folder / "work");
    MakeBook(folder, "b.epub", "Second", "Text of the second book");
    MakeBook(folder, "a.epub", "First", "Text of the first book");
    MakeBook(folder, "C.EPUB", "Third", "Text of the third book");
    WriteFileBytes(folder / "work/notes.txt", "not a book");
    MakePng(folder / "cover.png", 9, 9);

    const ToolRun run =
        RunFoliomake({"-merge", folder / "work/", "-cover", folder / "cover.png", folder / "merge.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const EpubBook book = ReadEpubBook(folder / "merge.epub");

    const auto contents = book.Contents();
    ASSERT_EQ(contents.size(), 3u);
    // Byte order of the names: "C.EPUB" before "a.epub" and "b.epub".
    const char* const kOrder[][2] = {{"Third", "third"}, {"First", "first"}, {"Second", "second"}};
    for (size_t i = 0; i < contents.size(); ++i) {
        SCOPED_TRACE(kOrder[i][0]);
        EXPECT_EQ(contents[i].first, kOrder[i][0]);
        EXPECT_NE(book.PageText(contents[i].second).find(std::string("Text of the ") + kOrder[i][1]),
                  std::string::npos);
    }
    const std::string text = book.AllText();
    EXPECT_LT(text.find("third book"), text.find("first book"));
    EXPECT_LT(text.find("first book"), text.find("second book"));
    EXPECT_EQ(book.Pictures().size(), 1u) << "only the merged book's cover";
    EXPECT_EQ(book.Metadata("dc:title"), "Third");
}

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

TEST(FoliomakeMerge, ABrokenBookStopsTheMergeWithoutABook)
{
    TempFolder folder;
    MakeFolders(folder / "work");
    MakeBook(folder, "a.epub", "First", "Text");
    WriteFileBytes(folder / "work/b.epub", "not a zip");
    const ToolRun run = RunFoliomake({"-merge", folder / "work", folder / "merge.epub"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("b.epub"), std::string::npos) << run.errors;
    EXPECT_FALSE(FileExists(folder / "merge.epub"));
}

}  // namespace
