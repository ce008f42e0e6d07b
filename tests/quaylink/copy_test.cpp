// FsGetFile, FsPutFile and FsRenMovFile's copy: large blocks, progress, abort, the overwrite flag,
// result codes, and a target that appears under its real name only when complete.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "child_process.h"
#include "quaylink_fixture.h"

namespace {

// Runs the plug-in's copy calls through the fixture's `fs` and checks result codes, the bytes on
// disk, folder listings and the progress reports the fixture records. CopyTest runs each of its
// bodies once per direction; its helpers turn a bare file name into the path passed to the plug-in
// and into the host path where the bytes lie. The other tests use one direction or a copy within
// the device, and many steer the plug-in with control files in the device's root. Reports pile up
// in the shared `progress`, so the loops that copy repeatedly clear it before each copy.
constexpr size_t kMiB = 1024 * 1024;

// The two directions, so each behaviour is shown for both.
struct Direction {
    const char* name;
    bool toDevice;
};
const Direction kDirections[] = {{"Get", false}, {"Put", true}};
// GoogleTest finds this overload by argument-dependent lookup and prints the direction's name in
// messages; without it the parameter would appear as raw bytes.
void PrintTo(const Direction& direction, std::ostream* out)
{
    *out << direction.name;
}

class CopyTest : public QuaylinkTest, public ::testing::WithParamInterface<Direction> {
protected:
    // Source and target for a file name, by direction: the device path or local path to pass,
    // and the local path where the bytes really are.
    std::string sourceArgument(const std::string& name) const
    {
        // For "a.pdf" a Put is given local() + "/a.pdf" and a Get is given "/Books/a.pdf", a path
        // as the device sees it, which does not exist under that name on the host.
        return GetParam().toDevice ? local() + "/" + name : "/Books/" + name;
    }
    std::string targetArgument(const std::string& name) const
    {
        return GetParam().toDevice ? "/Books/" + name : local() + "/" + name;
    }
    // On the local side this equals the argument; on the device side device() maps the device path
    // to the host path, so a test can prepare or inspect the file without going through the
    // plug-in.
    std::string sourceFile(const std::string& name) const
    {
        return GetParam().toDevice ? local() + "/" + name : device("/Books/" + name);
    }
    std::string targetFolder() const { return GetParam().toDevice ? device("/Books") : local(); }
    std::string targetFile(const std::string& name) const { return targetFolder() + "/" + name; }

    // Takes bare names and picks the call by direction. Overwriting is the default, so a test
    // about refusing an existing target has to pass 0 itself.
    int Copy(const std::string& sourceName, const std::string& targetName, int flags = FS_COPYFLAGS_OVERWRITE)
    {
        const std::string source = sourceArgument(sourceName);
        const std::string target = targetArgument(targetName);
        return GetParam().toDevice ? fs.FsPutFile(source.c_str(), target.c_str(), flags)
                                   : fs.FsGetFile(source.c_str(), target.c_str(), flags, nullptr);
    }
    // Keeps the order in which the reports arrived, which the tests for first, last and sorted
    // values rely on.
    std::vector<int> percents() const
    {
        std::vector<int> values;
        for (const auto& report : progress)
            values.push_back(report.percent);
        return values;
    }
};

TEST_P(CopyTest, CopiesEveryByteInBlocksOfAtLeastOneMiB)
{
    // The odd 123 bytes make the last block a short one, so a copy that handled only full blocks
    // would lose the tail and fail the comparison.
    const std::string bytes = PatternBytes(9 * kMiB + 123);
    WriteFileBytes(sourceFile("big.pdf"), bytes);
    ASSERT_EQ(Copy("big.pdf", "copy.pdf"), FS_FILE_OK);
    EXPECT_EQ(ReadFileBytes(targetFile("copy.pdf")), bytes);

    // 0 first, one report per block, 100 once the file is in place.
    std::vector<int> values = percents();
    // The smallest legal run is the opening 0, one block and the closing 100. This is an assertion
    // because the unsigned size() - 2 below would wrap on a shorter list.
    ASSERT_GE(values.size(), 3u);
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values.back(), 100);
    // Taking off the opening and closing reports leaves one per block. 9 MiB + 123 bytes in blocks
    // of 1 MiB are nine full blocks and a short one, so ten is the most allowed; larger blocks
    // give fewer.
    EXPECT_LE(values.size() - 2, 10u) << "more reports than 1 MiB blocks";
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // The list ends in two values of 100: one from the last block, when all bytes are written, and
    // one from the finished copy.
    EXPECT_EQ(values[values.size() - 2], 100) << "the last block completes the file";
    // Reports must carry the very paths the caller passed, not the host path behind a device path
    // and not the name of a temporary file.
    for (const auto& report : progress) {
        EXPECT_EQ(report.source, sourceArgument("big.pdf"));
        EXPECT_EQ(report.target, targetArgument("copy.pdf"));
    }
}

TEST_P(CopyTest, EmptyFileReportsZeroThenHundred)
{
    WriteFileBytes(sourceFile("empty.pdf"), "");
    ASSERT_EQ(Copy("empty.pdf", "copy.pdf"), FS_FILE_OK);
    EXPECT_EQ(ReadFileBytes(targetFile("copy.pdf")), "");
    // With no bytes there is no block to report, and a percentage worked out as bytes done over
    // size would be 0/0, so just the opening and closing reports remain.
    EXPECT_EQ(percents(), (std::vector<int>{0, 100}));
}

TEST_P(CopyTest, OverwriteFlagReplacesAnExistingTarget)
{
    WriteFileBytes(sourceFile("a.pdf"), "new bytes");
    // The old contents are longer on purpose: writing over them without cutting the file would
    // leave their tail behind the new bytes.
    WriteFileBytes(targetFile("b.pdf"), "old bytes, longer than the new");
    ASSERT_EQ(Copy("a.pdf", "b.pdf", FS_COPYFLAGS_OVERWRITE), FS_FILE_OK);
    EXPECT_EQ(ReadFileBytes(targetFile("b.pdf")), "new bytes");
}

TEST_P(CopyTest, WithoutOverwriteAnExistingTargetFailsAndStays)
{
    WriteFileBytes(sourceFile("a.pdf"), "new bytes");
    WriteFileBytes(targetFile("b.pdf"), "old bytes");
    // Taken after both files are prepared, so that comparing it after the copy shows up a leftover
    // temporary file as well as a lost target.
    const auto before = FolderNames(targetFolder());
    EXPECT_EQ(Copy("a.pdf", "b.pdf", 0), FS_FILE_EXISTS);
    EXPECT_EQ(ReadFileBytes(targetFile("b.pdf")), "old bytes");
    EXPECT_EQ(FolderNames(targetFolder()), before);
}

TEST_P(CopyTest, WithoutOverwriteANewTargetIsCopied)
{
    WriteFileBytes(sourceFile("a.pdf"), "bytes");
    EXPECT_EQ(Copy("a.pdf", "fresh.pdf", 0), FS_FILE_OK);
    EXPECT_EQ(ReadFileBytes(targetFile("fresh.pdf")), "bytes");
}

TEST_P(CopyTest, MissingSourceIsNotFound)
{
    EXPECT_EQ(Copy("missing.pdf", "copy.pdf"), FS_FILE_NOTFOUND);
    EXPECT_FALSE(FileExists(targetFile("copy.pdf")));
}

TEST_P(CopyTest, FolderAsSourceIsNotFound)
{
    // Makes a folder under the name that is then passed as a file, so the source exists but is not
    // something to copy.
    MakeFolders(sourceFile("folder.pdf"));
    EXPECT_EQ(Copy("folder.pdf", "copy.pdf"), FS_FILE_NOTFOUND);
    EXPECT_FALSE(FileExists(targetFile("copy.pdf")));
}

// A FIFO without a writer would block an open for reading for good: it must not be opened at all.
TEST_P(CopyTest, FifoAsSourceIsNotFoundAtOnce)
{
    ASSERT_EQ(mkfifo(sourceFile("pipe.pdf").c_str(), 0600), 0);
    alarm(10);  // a copy that blocks ends the test program instead of stalling it
    EXPECT_EQ(Copy("pipe.pdf", "copy.pdf"), FS_FILE_NOTFOUND);
    // Cancels the pending alarm; otherwise SIGALRM would end the program in the middle of some
    // later test.
    alarm(0);
    EXPECT_FALSE(FileExists(targetFile("copy.pdf")));
}

TEST_P(CopyTest, FolderAsTargetIsAWriteErrorAndStays)
{
    WriteFileBytes(sourceFile("a.pdf"), "bytes");
    MakeFolders(targetFile("folder.pdf"));
    EXPECT_EQ(Copy("a.pdf", "folder.pdf"), FS_FILE_WRITEERROR);
    // The folder must not be replaced, nor may the file be put inside it, as the cp command would
    // do.
    EXPECT_TRUE(FolderNames(targetFile("folder.pdf")).empty());
}

// Before the first block and after one: a new target is never left half written.
TEST_P(CopyTest, AbortOfANewTargetLeavesNothing)
{
    WriteFileBytes(sourceFile("a.pdf"), PatternBytes(9 * kMiB));
    const auto before = FolderNames(targetFolder());
    // Report 0 is the opening 0 percent, before any byte is copied; report 1 follows the first
    // block. Since the first round must leave nothing, the second again starts with a free target
    // name.
    for (int report : {0, 1}) {
        progress.clear();
        abortAtReport = report;
        EXPECT_EQ(Copy("a.pdf", "copy.pdf"), FS_FILE_USERABORT) << "abort at report " << report;
        EXPECT_EQ(FolderNames(targetFolder()), before) << "abort at report " << report;
    }
}

TEST_P(CopyTest, AbortAfterABlockRemovesTheTemporaryFileAndKeepsTheOldTarget)
{
    WriteFileBytes(sourceFile("a.pdf"), PatternBytes(9 * kMiB));
    WriteFileBytes(targetFile("copy.pdf"), "old bytes");
    const auto before = FolderNames(targetFolder());
    abortAtReport = 1;
    EXPECT_EQ(Copy("a.pdf", "copy.pdf"), FS_FILE_USERABORT);
    // Report numbers count from nought, so an abort at report 1 leaves exactly reports 0 and 1 on
    // record; a closing 100 after the abort would make three.
    EXPECT_EQ(progress.size(), 2u) << "no report after the abort";
    EXPECT_EQ(ReadFileBytes(targetFile("copy.pdf")), "old bytes");
    EXPECT_EQ(FolderNames(targetFolder()), before) << "the temporary file must be gone";
}

// The name is free when the copy begins and taken by the time its bytes are all written.
TEST_P(CopyTest, ATargetThatAppearsMeanwhileIsKeptOrReplacedAsTheFlagSays)
{
    // One row is the flags passed, the result code wanted and the contents the target must hold
    // afterwards.
    struct Case {
        int flags;
        int result;
        const char* bytesAfter;
    };
    // Without the flag the late arrival wins and the copy reports that the target exists; with it
    // the copy wins. A check for the target made only at the start would miss the late file and
    // overwrite it in the first row.
    for (const Case& c :
         {Case{0, FS_FILE_EXISTS, "taken meanwhile"}, Case{FS_COPYFLAGS_OVERWRITE, FS_FILE_OK, "new bytes"}}) {
        SCOPED_TRACE(c.flags);
        WriteFileBytes(sourceFile("a.pdf"), "new bytes");
        // The first round leaves b.pdf behind, so it must go before the next one can begin with a
        // free name. In the first round there is nothing to remove and the failure does not
        // matter.
        std::remove(targetFile("b.pdf").c_str());
        const auto before = FolderNames(targetFolder());
        progress.clear();
        meanwhileAtReport = 1;  // the report after the only block
        // Runs inside the copy call, from the progress report, and writes straight to the host
        // path, as another program would. The reference capture is fine because the copy ends
        // before the loop body does.
        meanwhile = [&] { WriteFileBytes(targetFile("b.pdf"), "taken meanwhile"); };

        EXPECT_EQ(Copy("a.pdf", "b.pdf", c.flags), c.result);
        EXPECT_EQ(ReadFileBytes(targetFile("b.pdf")), c.bytesAfter);
        // The expected listing is the old one plus b.pdf. It has to be sorted again because the
        // comparison depends on order: capitals come first, so "Purchases" stands before "b.pdf".
        auto expected = before;
        expected.push_back("b.pdf");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FolderNames(targetFolder()), expected) << "nothing but the target may be left";
    }
}

TEST_P(CopyTest, DelayIsSleptAfterEveryBlock)
{
    WriteFileBytes(sourceFile("a.pdf"), PatternBytes(9 * kMiB));
    setenv("QUAYLINK_DELAY_MS", "40", 1);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Copy("a.pdf", "copy.pdf"), FS_FILE_OK);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Drops the opening and closing reports, which stand for no block and are not followed by a
    // required delay.
    const size_t blocks = progress.size() - 2;
    // Three blocks, for instance, must take at least 120 ms. Only a lower bound is checked, so a
    // slow machine cannot make the test fail.
    EXPECT_GE(elapsed, std::chrono::milliseconds(40 * blocks));
}

// Permission bits do not stop root: these rows run in a child that gives up root's privileges.
TEST_P(CopyTest, UnreadableSourceIsAReadError)
{
    WriteFileBytes(sourceFile("secret.pdf"), "bytes");
    // Mode 0200 leaves write permission to the owner and read permission to nobody, so the file is
    // found but opening it for reading fails.
    chmod(sourceFile("secret.pdf").c_str(), 0200);
    // The child without root's privileges must still be able to pass through the base folder;
    // otherwise the failure would come from the path and not from the file itself.
    chmod(base().c_str(), 0755);
    const std::string why = WhyUnprivilegedCannotRead({base()});
    if (!why.empty())
        GTEST_SKIP() << why;
    // The copy runs in the child, and its result code comes back as the child's exit code. A child
    // that could not run gives no verdict on the copy, hence the skip.
    auto result = RunInChild([&] { return Copy("secret.pdf", "copy.pdf"); }, true);
    if (!result.ran)
        GTEST_SKIP() << "cannot run without root's privileges here";
    EXPECT_EQ(result.exitCode, FS_FILE_READERROR);
    EXPECT_FALSE(FileExists(targetFile("copy.pdf")));
}

TEST_P(CopyTest, UnwritableTargetFolderIsAWriteError)
{
    WriteFileBytes(sourceFile("a.pdf"), "bytes");
    chmod(base().c_str(), 0755);
    // Mode 0555 lets the folder be listed and entered, but no new name can be made in it, so
    // neither a temporary file nor the target can be created.
    chmod(targetFolder().c_str(), 0555);
    const std::string why = WhyUnprivilegedCannotRead({base()});
    if (!why.empty())
        GTEST_SKIP() << why;
    auto result = RunInChild([&] { return Copy("a.pdf", "copy.pdf"); }, true);
    if (!result.ran)
        GTEST_SKIP() << "cannot run without root's privileges here";
    EXPECT_EQ(result.exitCode, FS_FILE_WRITEERROR);
    EXPECT_FALSE(FileExists(targetFile("copy.pdf")));
}

// Names each instance after its direction, so the full test name ends in /Get or /Put and can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(BothWays, CopyTest, ::testing::ValuesIn(kDirections),
                         [](const auto& test) { return std::string(test.param.name); });

// A missing folder on the local side is a write error, unlike a missing folder on the device,
// which a Put reports as a file not found.
TEST_F(QuaylinkTest, GetIntoAMissingLocalFolderIsAWriteError)
{
    WriteFileBytes(device("/Books/a.pdf"), "bytes");
    EXPECT_EQ(fs.FsGetFile("/Books/a.pdf", (local() + "/missing/a.pdf").c_str(), FS_COPYFLAGS_OVERWRITE, nullptr),
              FS_FILE_WRITEERROR);
}

// The control that stands for damaged files and folders: only the paths it lists, exactly as named,
// fail. Controls are read once a run: the second list counts from the next FsInit.
TEST_F(QuaylinkTest, PathsListedInReadErrorsCannotBeRead)
{
    WriteFileBytes(device("/Books/a.pdf"), "bytes");
    WriteFileBytes(device("/Books/b.pdf"), "bytes");
    // The file wanted is on the second line, so stopping after the first line would let the copy
    // through.
    WriteFileBytes(device("/.read-errors"), "/Books/x.pdf\n/Books/a.pdf\n");
    EXPECT_EQ(fs.FsGetFile("/Books/a.pdf", (local() + "/a.pdf").c_str(), FS_COPYFLAGS_OVERWRITE, nullptr),
              FS_FILE_READERROR);
    EXPECT_FALSE(FileExists(local() + "/a.pdf"));
    EXPECT_EQ(fs.FsGetFile("/Books/b.pdf", (local() + "/b.pdf").c_str(), FS_COPYFLAGS_OVERWRITE, nullptr), FS_FILE_OK);
    // "/Books/a.pd" is only the beginning of a listed path. It must not count as listed, and as no
    // such file exists the answer is not found, not a read error.
    EXPECT_EQ(fs.FsGetFile("/Books/a.pd", (local() + "/c.pdf").c_str(), FS_COPYFLAGS_OVERWRITE, nullptr),
              FS_FILE_NOTFOUND);
    // A listed folder cannot be opened for listing, while its parent still can. The new list takes
    // effect only through the FsInit that follows.
    WriteFileBytes(device("/.read-errors"), "/Books/Purchases\n");
    ASSERT_EQ(fs.FsInit(1, nullptr, nullptr, nullptr), 0);
    FsFindData record{};
    EXPECT_EQ(fs.FsFindFirst("/Books/Purchases", &record), FS_INVALID_HANDLE);
    FsFindHandle handle = fs.FsFindFirst("/Books", &record);
    EXPECT_NE(handle, FS_INVALID_HANDLE);
    fs.FsFindClose(handle);
}

// A listed path is a whole line: the last line may lack its line end, blank lines are passed
// over, and anything more or less on the line (a carriage return, a NUL byte) is another path.
struct ReadErrorsCase {
    const char* name;
    // A std::string with an explicit length, because one row holds a NUL byte: twelve characters
    // of path, the NUL and the line end make its 14. A plain C string would stop at the NUL and
    // turn that row into a match.
    std::string contents;
    bool listed;
};
const ReadErrorsCase kReadErrorsCases[] = {
    {"LastLineWithoutLineEnd", "/Books/x.pdf\n/Books/a.pdf", true},
    {"OnlyLineWithoutLineEnd", "/Books/a.pdf", true},
    {"BetweenBlankLines", "\n\n/Books/a.pdf\n\n", true},
    {"Empty", "", false},
    {"OnlyLineEnds", "\n\n", false},
    {"Prefix", "/Books/a.pd\n", false},
    {"Longer", "/Books/a.pdf.bak\n", false},
    {"CarriageReturn", "/Books/a.pdf\r\n", false},
    {"NulByte", std::string("/Books/a.pdf\0\n", 14), false},
};
// Prints the name alone, since the contents may hold line ends, a carriage return or a NUL byte
// that would garble the message.
void PrintTo(const ReadErrorsCase& readErrors, std::ostream* out)
{
    *out << readErrors.name;
}

class ReadErrorsLineTest : public QuaylinkTest, public ::testing::WithParamInterface<ReadErrorsCase> { };

TEST_P(ReadErrorsLineTest, OnlyAWholeLineListsAPath)
{
    WriteFileBytes(device("/Books/a.pdf"), "bytes");
    WriteFileBytes(device("/.read-errors"), GetParam().contents);
    // The file itself is readable, so a row that does not list it must end in a normal copy; any
    // other code would mean the line was matched too loosely.
    EXPECT_EQ(fs.FsGetFile("/Books/a.pdf", (local() + "/a.pdf").c_str(), FS_COPYFLAGS_OVERWRITE, nullptr),
              GetParam().listed ? FS_FILE_READERROR : FS_FILE_OK);
}

INSTANTIATE_TEST_SUITE_P(Table, ReadErrorsLineTest, ::testing::ValuesIn(kReadErrorsCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(QuaylinkTest, PutIntoAMissingDeviceFolderFailsLikeAMissingFile)
{
    WriteFileBytes(local() + "/a.pdf", "bytes");
    EXPECT_EQ(fs.FsPutFile((local() + "/a.pdf").c_str(), "/Books/missing/a.pdf", FS_COPYFLAGS_OVERWRITE),
              FS_FILE_NOTFOUND);
}

TEST_F(QuaylinkTest, PutToAPathListedInPutFailsIsAWriteErrorAndWritesNothing)
{
    WriteFileBytes(local() + "/a.pdf", "new");
    WriteFileBytes(device("/Books/Books.plist"), "old");
    WriteFileBytes(device("/.put-fails"), "/Books/Other.plist\n/Books/Books.plist\n");
    EXPECT_EQ(fs.FsPutFile((local() + "/a.pdf").c_str(), "/Books/Books.plist", FS_COPYFLAGS_OVERWRITE),
              FS_FILE_WRITEERROR);
    // The exact listing also rules out a temporary file left beside the target.
    EXPECT_EQ(FolderNames(device("/Books")), (std::vector<std::string>{"Books.plist", "Purchases"}));
    EXPECT_EQ(ReadFileBytes(device("/Books/Books.plist")), "old");
    EXPECT_EQ(fs.FsPutFile((local() + "/a.pdf").c_str(), "/Books/a.pdf", FS_COPYFLAGS_OVERWRITE), FS_FILE_OK)
        << "a path not listed";
}

// Only the n-th copy to a path fails, counted from FsInit; copies to other paths count apart.
TEST_F(QuaylinkTest, NthPutFailsFailsThatCopyAlone)
{
    WriteFileBytes(local() + "/a.pdf", "new");
    // Each line is a count and a path. Books.plist fails on its 2nd and 4th copy; the line for
    // Other.plist must not make the first copy of Books.plist fail.
    WriteFileBytes(device("/.nth-put-fails"), "2 /Books/Books.plist\n4 /Books/Books.plist\n1 /Books/Other.plist\n");
    const auto put = [&](const char* target) {
        return fs.FsPutFile((local() + "/a.pdf").c_str(), target, FS_COPYFLAGS_OVERWRITE);
    };
    EXPECT_EQ(put("/Books/Books.plist"), FS_FILE_OK);
    EXPECT_EQ(put("/Books/a.pdf"), FS_FILE_OK);
    // Written past the plug-in, so it does not count as a copy. It gives the file contents that
    // differ from the source, which shows that the failing second copy changed nothing.
    WriteFileBytes(device("/Books/Books.plist"), "old");
    EXPECT_EQ(put("/Books/Books.plist"), FS_FILE_WRITEERROR);
    EXPECT_EQ(ReadFileBytes(device("/Books/Books.plist")), "old");
    // Copies 3, 4 and 5 to this path: the failed second one was counted too, so the next failure
    // falls on the fourth, and the fifth works again.
    EXPECT_EQ(put("/Books/Books.plist"), FS_FILE_OK);
    EXPECT_EQ(put("/Books/Books.plist"), FS_FILE_WRITEERROR);
    EXPECT_EQ(put("/Books/Books.plist"), FS_FILE_OK);
    EXPECT_EQ(ReadFileBytes(device("/Books/Books.plist")), "new");

    // The control file stays as it was; only the counts start over, so the second copy fails once
    // more.
    ASSERT_EQ(fs.FsInit(1, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(put("/Books/Books.plist"), FS_FILE_OK);
    EXPECT_EQ(put("/Books/Books.plist"), FS_FILE_WRITEERROR) << "each FsInit counts from nought";
}

// A device of `.capacity` bytes takes a copy only while its files fit, the file being replaced
// counted until the copy is in place, and a copy that does not fit leaves nothing.
TEST_F(QuaylinkTest, PutBeyondTheCapacityFailsAndLeavesNothing)
{
    WriteFileBytes(device("/.capacity"), "1000\n");
    // Five times the capacity: if the control files were counted, not one of the copies below
    // could succeed.
    WriteFileBytes(device("/.device-info"), std::string(5000, '#'));
    WriteFileBytes(device("/Books/Books.plist"), std::string(400, 'o'));
    WriteFileBytes(local() + "/fits.plist", std::string(600, 'n'));
    // With 400 bytes in use, 601 more make 1001 and are one too many, though the new file alone
    // would fit once the old one had gone.
    WriteFileBytes(local() + "/large.plist", std::string(601, 'n'));
    WriteFileBytes(local() + "/small.pdf", std::string(201, 's'));

    EXPECT_EQ(fs.FsPutFile((local() + "/large.plist").c_str(), "/Books/Books.plist", FS_COPYFLAGS_OVERWRITE),
              FS_FILE_WRITEERROR);
    EXPECT_EQ(FolderNames(device("/Books")), (std::vector<std::string>{"Books.plist", "Purchases"}));
    EXPECT_EQ(ReadFileBytes(device("/Books/Books.plist")), std::string(400, 'o'));
    // A copy within the device takes room as well: 400 + 400 = 800 bytes are then in use, and the
    // 201 bytes of small.pdf would make 1001.
    EXPECT_EQ(fs.FsRenMovFile("/Books/Books.plist", "/Books/Copy.plist", 0, 0, nullptr), FS_FILE_OK);
    EXPECT_EQ(fs.FsPutFile((local() + "/small.pdf").c_str(), "/Books/a.pdf", FS_COPYFLAGS_OVERWRITE),
              FS_FILE_WRITEERROR)
        << "800 bytes used";
    EXPECT_EQ(FolderNames(device("/Books")), (std::vector<std::string>{"Books.plist", "Copy.plist", "Purchases"}));
    // Brings the use back to 400 bytes, so that the 600 of fits.plist reach exactly 1000: the
    // limit itself is still allowed.
    EXPECT_EQ(fs.FsDeleteFile("/Books/Copy.plist"), 1);
    EXPECT_EQ(fs.FsPutFile((local() + "/fits.plist").c_str(), "/Books/Books.plist", FS_COPYFLAGS_OVERWRITE), FS_FILE_OK)
        << "the control files take no room";
    EXPECT_EQ(ReadFileBytes(device("/Books/Books.plist")), std::string(600, 'n'));
    // The device now holds 600 bytes; another 600 counted against it would exceed the capacity, so
    // this passes only if local targets are left out.
    EXPECT_EQ(fs.FsGetFile("/Books/Books.plist", (local() + "/copy.plist").c_str(), FS_COPYFLAGS_OVERWRITE, nullptr),
              FS_FILE_OK)
        << "the computer's side is not the device";
}

TEST_F(QuaylinkTest, PutWithoutADeviceFailsLikeAMissingFile)
{
    WriteFileBytes(local() + "/a.pdf", "bytes");
    // The call right after this already sees no device, without a new FsInit. The local source
    // exists, so the code returned speaks of the device's side.
    unsetenv("QUAYLINK_ROOT");
    EXPECT_EQ(fs.FsPutFile((local() + "/a.pdf").c_str(), "/Books/a.pdf", FS_COPYFLAGS_OVERWRITE), FS_FILE_NOTFOUND);
}

// A source on another file system than the device (memory files, larger than a block and of a
// size between), or one whose size its file system does not report (/proc), cannot be copied by
// the kernel alone: still every byte arrives, with a report per block.
TEST_F(QuaylinkTest, PutFromFileSystemsTheKernelCannotCopyBetween)
{
    std::vector<int> memoryFiles;
    std::vector<std::string> sources;
    for (size_t size : {9 * kMiB + 123, 100 * size_t{1024} + 1}) {
        memoryFiles.push_back(memfd_create("book", MFD_CLOEXEC));
        ASSERT_GE(memoryFiles.back(), 0);
        // A memory file has no name in any folder, but this path opens it through the descriptor,
        // which must therefore stay open until the copies are done.
        sources.push_back("/proc/self/fd/" + std::to_string(memoryFiles.back()));
        WriteFileBytes(sources.back(), PatternBytes(size));
    }
    // Its reported size is 0 although reading it gives the program's arguments, so a copy that
    // trusted the size would stop at nothing.
    sources.push_back("/proc/self/cmdline");
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        progress.clear();
        ASSERT_EQ(fs.FsPutFile(source.c_str(), "/Books/copy.pdf", FS_COPYFLAGS_OVERWRITE), FS_FILE_OK);
        const std::string bytes = ReadFileBytes(source);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(ReadFileBytes(device("/Books/copy.pdf")), bytes);
        // Two reports frame the copy and a block holds at most 4 MiB: 9 MiB + 123 bytes give 2 + 2
        // = 4 reports at least, the smaller sources 2.
        EXPECT_GE(progress.size(), 2 + bytes.size() / (4 * kMiB)) << "a report per block";
        EXPECT_EQ(progress.back().percent, 100);
    }
    for (int memory : memoryFiles)
        close(memory);
}

TEST_F(QuaylinkTest, CopyWithinTheDeviceReportsProgressAndKeepsTheSource)
{
    WriteFileBytes(device("/Books/a.pdf"), "bytes");
    // The two zeros ask for a copy that keeps the source and refuses an existing target, which is
    // why the same call at the end returns FS_FILE_EXISTS.
    EXPECT_EQ(fs.FsRenMovFile("/Books/a.pdf", "/Books/Purchases/a.pdf", 0, 0, nullptr), FS_FILE_OK);
    EXPECT_EQ(ReadFileBytes(device("/Books/a.pdf")), "bytes");
    EXPECT_EQ(ReadFileBytes(device("/Books/Purchases/a.pdf")), "bytes");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().percent, 100);
    EXPECT_EQ(fs.FsRenMovFile("/Books/a.pdf", "/Books/Purchases/a.pdf", 0, 0, nullptr), FS_FILE_EXISTS);
}

}  // namespace
