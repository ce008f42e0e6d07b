/*
 * Checks two ways of deleting a local folder tree, DeleteLocalDir and RemoveLocalDirTree, by what
 * they print and by what remains on disk. A test builds a tree in a TempFolder, captures stdout
 * around the call and compares the lines in sorted form where several are expected. Links in the
 * tree must go without their targets being touched. The permission test runs the walk in a child
 * process and collects its output from there instead.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "child_process.h"
#include "local_dir_removal.h"
#include "tool_run.h"

namespace {

// Sorting makes the comparison independent of the order in which the file system lists entries, so
// the tests say nothing about the order of the reports. Repeated lines are kept, so a report
// printed twice still fails.
std::vector<std::string> SortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Ends the capture begun by CaptureStdout, so call it once per capture. The flush moves text still
// in stdio's buffer into the captured stream.
std::string CapturedOutput()
{
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// A work folder as an unpacked archive may leave it, with links to a folder and a file outside.
struct WorkFolder {
    // base must stay declared before path, whose initialiser uses it. outside is a separate
    // folder, so a deletion that followed a link would show as a loss there.
    TempFolder base;
    TempFolder outside;
    std::string path = base / "pdfA1B2C3.epub";

    WorkFolder()
    {
        MakeFolders(path + "/OEBPS");
        WriteFileBytes(path + "/mimetype", "application/epub+zip");
        WriteFileBytes(path + "/OEBPS/ch1.xhtml", "<html/>");
        WriteFileBytes(outside / "keep.txt", "outside");
        // One link lies in the sub-folder and one at the top, so both levels of the walk meet a
        // link. A throw stops the test, which would otherwise go on without the links it is about.
        if (symlink(outside.path().c_str(), (path + "/OEBPS/folder-link").c_str()) != 0 ||
            symlink((outside / "keep.txt").c_str(), (path + "/file-link").c_str()) != 0)
            throw std::runtime_error("cannot make links");
    }
};

// A sub-folder is removed by its own walk; its parent then finds it gone, which is no failure.
TEST(DeleteLocalDir, RemovesTheTreeAndReportsEachEntry)
{
    TempFolder base;
    const std::string folder = base / "work";
    MakeFolders(folder + "/OEBPS");
    WriteFileBytes(folder + "/mimetype", "m");
    WriteFileBytes(folder + "/OEBPS/ch1.xhtml", "c");

    testing::internal::CaptureStdout();
    DeleteLocalDir(folder);

    // OEBPS appears twice: "Delete '...'" comes from its own walk and "Delete folder '...'" from
    // its parent's. The top folder has no parent in the walk and so gets just the first form.
    EXPECT_EQ(SortedLines(CapturedOutput()), SortedLines("Delete file '" + folder +
                                                         "/mimetype' successful.\n"
                                                         "Delete file '" +
                                                         folder +
                                                         "/OEBPS/ch1.xhtml' successful.\n"
                                                         "Delete '" +
                                                         folder +
                                                         "/OEBPS' successful.\n"
                                                         "Delete folder '" +
                                                         folder +
                                                         "/OEBPS' successful.\n"
                                                         "Delete '" +
                                                         folder + "' successful.\n"));
    EXPECT_FALSE(FileExists(folder));
}

TEST(DeleteLocalDir, LeavesDotFilesAndRemovesLinksAsLinks)
{
    WorkFolder work;
    WriteFileBytes(work.path + "/.keep", "dot");

    testing::internal::CaptureStdout();
    DeleteLocalDir(work.path);
    const std::string output = CapturedOutput();

    // The walk passes over .keep, so the folder is not empty when its own removal is tried, and
    // that removal fails.
    EXPECT_NE(output.find("Delete '" + work.path + "' failed.\n"), std::string::npos) << output;
    EXPECT_EQ(ReadFileBytes(work.path + "/.keep"), "dot");
    EXPECT_EQ(ReadFileBytes(work.outside / "keep.txt"), "outside");
    EXPECT_FALSE(FileExists(work.path + "/mimetype"));
    EXPECT_FALSE(FileExists(work.path + "/file-link"));
    EXPECT_FALSE(FileExists(work.path + "/OEBPS/folder-link"));
}

TEST(DeleteLocalDir, ReportsAFolderThatCannotBeRead)
{
    TempFolder base;
    testing::internal::CaptureStdout();
    DeleteLocalDir(base / "missing");
    // The single line shows that the call stops there: no removal is reported for a folder that
    // could not be opened.
    EXPECT_EQ(CapturedOutput(), "Read file error!\n");
}

// A folder that can be read but not searched tells nothing of its entries; a file in a folder
// that cannot be written stays. Either way the walk reports it and goes on with the rest.
TEST(DeleteLocalDir, ReportsWhatPermissionBitsKeep)
{
    TempFolder base;
    const std::string folder = base / "work";
    const std::string unsearchable = folder + "/unsearchable";
    const std::string unwritable = folder + "/unwritable";
    MakeFolders(unsearchable);
    MakeFolders(unwritable);
    WriteFileBytes(folder + "/mimetype", "m");
    WriteFileBytes(unsearchable + "/ch1.xhtml", "c");
    WriteFileBytes(unwritable + "/ch2.xhtml", "c");
    // The base is opened to other users so that an unprivileged child can reach the tree, and 0777
    // lets it delete entries of the work folder. Mode 0444 allows listing names but not looking at
    // the files behind them; 0555 allows both but not removing an entry.
    chmod(base.path().c_str(), 0755);
    chmod(folder.c_str(), 0777);
    chmod(unsearchable.c_str(), 0444);
    chmod(unwritable.c_str(), 0555);
    const std::string why = WhyUnprivilegedCannotRead({base.path()});
    // Permission bits do not hold root back, so the walk runs in a child without root's
    // privileges. When why already names an obstacle, no child is started and an empty result
    // stands in until the skip below.
    const ChildResult result = why.empty() ? RunInChild(
                                                 [&] {
                                                     DeleteLocalDir(folder);
                                                     // The reports may still be in the child's stdio
                                                     // buffer, so they are flushed before it ends.
                                                     fflush(stdout);
                                                     return 0;
                                                 },
                                                 true)
                                           : ChildResult{};
    // The modes are put back before any skip can return, so that the files can be looked up below
    // and the temporary folder can be cleared away.
    chmod(unsearchable.c_str(), 0755);
    chmod(unwritable.c_str(), 0755);
    if (!why.empty())
        GTEST_SKIP() << why;
    if (!result.ran)
        GTEST_SKIP() << "cannot run without root's privileges here";

    // The unsearchable folder gives the info error and its parent's "Delete folder" failure, but
    // no "Delete" line of its own. In the unwritable one ch2.xhtml stays, so both the folder's own
    // removal and its parent's report fail. The work folder loses mimetype but still holds two
    // folders, so it fails last.
    EXPECT_EQ(SortedLines(result.output), SortedLines("Get file info error!\n"
                                                      "Delete folder '" +
                                                      unsearchable +
                                                      "' failed.\n"
                                                      "Delete file '" +
                                                      unwritable +
                                                      "/ch2.xhtml' failed.\n"
                                                      "Delete '" +
                                                      unwritable +
                                                      "' failed.\n"
                                                      "Delete folder '" +
                                                      unwritable +
                                                      "' failed.\n"
                                                      "Delete file '" +
                                                      folder +
                                                      "/mimetype' successful.\n"
                                                      "Delete '" +
                                                      folder + "' failed.\n"));
    EXPECT_TRUE(FileExists(unsearchable + "/ch1.xhtml"));
    EXPECT_TRUE(FileExists(unwritable + "/ch2.xhtml"));
    EXPECT_FALSE(FileExists(folder + "/mimetype"));
}

TEST(RemoveLocalDirTree, RemovesLinksAsLinks)
{
    WorkFolder work;
    const std::string& folder = work.path;

    testing::internal::CaptureStdout();
    EXPECT_EQ(RemoveLocalDirTree(folder), 0);

    // Both links are reported as "Delete file". folder-link has no [DIR] line, which shows that it
    // was not entered as a folder.
    EXPECT_EQ(SortedLines(CapturedOutput()), SortedLines("[DIR] " + folder +
                                                         "\n"
                                                         "Delete file: " +
                                                         folder +
                                                         "/mimetype\n"
                                                         "Delete file: " +
                                                         folder +
                                                         "/file-link\n"
                                                         "[DIR] " +
                                                         folder +
                                                         "/OEBPS\n"
                                                         "Delete file: " +
                                                         folder +
                                                         "/OEBPS/ch1.xhtml\n"
                                                         "Delete file: " +
                                                         folder +
                                                         "/OEBPS/folder-link\n"
                                                         "Delete directory: " +
                                                         folder +
                                                         "/OEBPS\n"
                                                         "Delete directory: " +
                                                         folder + "\n"));
    EXPECT_FALSE(FileExists(folder));
    EXPECT_EQ(ReadFileBytes(work.outside / "keep.txt"), "outside");
}

// Unlike DeleteLocalDir, this call reports no read error: it prints the [DIR] line, returns 0 and
// claims no deletion.
TEST(RemoveLocalDirTree, AMissingFolderIsNotListed)
{
    TempFolder base;
    testing::internal::CaptureStdout();
    EXPECT_EQ(RemoveLocalDirTree(base / "missing"), 0);
    EXPECT_EQ(CapturedOutput(), "[DIR] " + base / "missing" + "\n");
}

}  // namespace
