// -merge joins every book of a folder, in name order, into one book with one contents entry each.
#include <gtest/gtest.h>

#include <algorithm>

#include "epub_check.h"
#include "epubcheck_run.h"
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
    EXPECT_EQ(EpubCheckErrors({folder / "merge.epub"}), "");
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

TEST(FoliomakeMerge, BooksOfOtherMakersJoinAndADamagedBookIsLeftOut)
{
    TempFolder folder;
    MakeFolders(folder / "work");
    MakeForeignEpub(folder / "work/a.epub", "2.0", "Older");
    MakeForeignEpub(folder / "work/b.epub", "3.0", "Newer");
    WriteFileBytes(folder / "work/c.epub", "PK\3\4 not a zip after all");
    MakeBook(folder, "d.epub", "Ours", "Text of our own");

    const ToolRun run = RunFoliomake({"-merge", folder / "work", folder / "merge.epub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.rfind("foliomake: " + folder / "work/c.epub" + " is left out of the merge: ", 0), 0u)
        << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    const EpubBook book = ReadEpubBook(folder / "merge.epub");
    const auto contents = book.Contents();
    ASSERT_EQ(contents.size(), 3u);
    EXPECT_EQ(contents[0].first, "Older");
    EXPECT_EQ(contents[1].first, "Newer");
    EXPECT_EQ(contents[2].first, "Ours");
    EXPECT_EQ(book.AllText(), "Text of Older\nText of Newer\nText of our own\n");
    for (const std::string& name : book.names)
        EXPECT_EQ(name.find(".ncx"), std::string::npos) << name;
    EXPECT_EQ(EpubCheckErrors({folder / "merge.epub"}), "");
}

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

}  // namespace
