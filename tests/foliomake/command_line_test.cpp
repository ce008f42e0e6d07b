// Command lines: errors with exit code 2, output folders and book names.
#include <gtest/gtest.h>

#include "epub_check.h"
#include "foliomake_run.h"

namespace {

// Runs the converter with command lines it must refuse and with output paths that need care, then
// checks the exit code, the messages and what lies in the folders. Exit code 2 comes with the
// usage text when the arguments make no sense; exit code 1 means the arguments were fine but the
// output could not be written. Folder listings are compared whole, so a partial book or a stray
// temporary file fails a test as surely as a wrong message.
TEST(FoliomakeCommandLine, BadCommandLinesAreUsageErrorsWithoutABook)
{
    const struct {
        const char* label;
        std::vector<std::string> arguments;
        const char* message;
    } kCases[] = {
        {"unknown option", {"-bogus", "in.txt", "out.epub"}, "unknown option -bogus"},
        {"option without its value", {"in.txt", "out.epub", "-title"}, "-title wants a value"},
        {"no input", {"-odir", "."}, "give the input"},
        {"no output", {"in.txt"}, "give -odir"},
        {"too many paths", {"in.txt", "out.epub", "more.epub"}, "give the input"},
        {"margin no number", {"-mt", "wide", "in.txt", "out.epub"}, "-mt wants a whole number"},
        {"negative margin", {"-ml", "-3", "in.txt", "out.epub"}, "-ml wants a whole number"},
        {"font size 0", {"-fontsize", "0", "in.txt", "out.epub"}, "-fontsize wants a whole number"},
        {"colour no colour", {"-tcolor", "#12", "in.txt", "out.epub"}, "-tcolor wants a colour"},
        {"date no date", {"-date", "13-40-2025", "in.txt", "out.epub"}, "-date wants a date"},
        {"language no language", {"-language", "Old Norse!", "in.txt", "out.epub"}, "-language wants"},
        {"merge without book path", {"-merge", "."}, "-merge wants"},
        {"merge with -odir", {"-merge", ".", "-odir", ".", "out.epub"}, "-merge writes"},
    };
    for (const auto& command : kCases) {
        SCOPED_TRACE(command.label);
        // A fresh folder for each case keeps anything one case wrote out of the listing of the
        // next.
        TempFolder folder;
        WriteFileBytes(folder / "in.txt", "text");
        std::vector<std::string> arguments;
        // Only the exact words in.txt and out.epub are moved into the test's folder; options,
        // values and the other paths are passed as they stand.
        for (const std::string& argument : command.arguments)
            arguments.push_back(argument == "in.txt" || argument == "out.epub" ? folder / argument : argument);
        const ToolRun run = RunFoliomake(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.errors.find(command.message), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("usage: foliomake"), std::string::npos);
        // Message and usage both go to the error stream, so a script that reads the standard
        // output gets nothing.
        EXPECT_EQ(run.output, "");
        // The input alone is left, so the arguments were refused before any output was made.
        EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"in.txt"});
    }
}

TEST(FoliomakeCommandLine, AMissingOutputFolderIsCreated)
{
    TempFolder folder;
    WriteFileBytes(folder / "in.txt", "text");
    // Neither new nor deeper exists yet, so both levels have to be made.
    const ToolRun run = RunFoliomake({"-odir", folder / "new/deeper", folder / "in.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadEpubBook(folder / "new/deeper/in.epub").Metadata("dc:title"), "in");
}

TEST(FoliomakeCommandLine, ABookNamedByTheFolderNeverReplacesAnother)
{
    TempFolder folder;
    WriteFileBytes(folder / "in.txt", "text");
    WriteFileBytes(folder / "in.epub", "an older book");
    ASSERT_EQ(RunFoliomake({"-odir", folder.path(), folder / "in.txt"}).exitCode, 0);
    // The second run meets in.epub and the in0.epub of the first, and so has to count on to
    // in1.epub.
    ASSERT_EQ(RunFoliomake({"-odir", folder.path(), folder / "in.txt"}).exitCode, 0);
    EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"in.epub", "in.txt", "in0.epub", "in1.epub"}));
    EXPECT_EQ(ReadFileBytes(folder / "in.epub"), "an older book");
}

// A folder beneath a regular file can be made by nobody, root included.
TEST(FoliomakeCommandLine, AnUnwritableOutputIsAnErrorWithoutABook)
{
    // The merge case needs a folder with a readable book in it, so that only its output path can
    // make it fail.
    TempFolder books;
    WriteFileBytes(books / "in.txt", "text");
    ASSERT_EQ(RunFoliomake({books / "in.txt", books / "in.epub"}).exitCode, 0);
    TempFolder folder;
    WriteFileBytes(folder / "in.txt", "text");
    WriteFileBytes(folder / "plain", "a file, not a folder");
    // An existing folder, given below as the path of a book.
    MakeFolders(folder / "sub");
    const struct {
        const char* label;
        std::vector<std::string> arguments;
    } kCases[] = {
        {"output folder", {"-odir", folder / "plain/out", folder / "in.txt"}},
        {"output folder with a book path",
         {"-odir", folder / "plain/out", folder / "in.txt", folder / "plain/out/b.epub"}},
        {"book path", {folder / "in.txt", folder / "plain/b.epub"}},
        {"merge path", {"-merge", books.path(), folder / "plain/m.epub"}},
        {"book path that is a folder", {folder / "in.txt", folder / "sub"}},
    };
    for (const auto& command : kCases) {
        SCOPED_TRACE(command.label);
        const ToolRun run = RunFoliomake(command.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find("foliomake: "), std::string::npos) << run.errors;
        // All cases share this folder, which must still hold just what was put there: a file left
        // by one case would fail this check.
        EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"in.txt", "plain", "sub"}));
        EXPECT_EQ(FolderNames(folder / "sub"), std::vector<std::string>{});
    }
}

}  // namespace
