/*
 * Prepares a device root, a local folder and a folder outside the root for each test, and records
 * what the plug-in reports through its callbacks. TearDown compares the outside folder with the
 * snapshot from SetUp, so each test also checks that nothing leaked out of the root.
 */
#include "quaylink_fixture.h"

#include <cstdlib>

// Static, because the callbacks are plain functions without an object; SetUp must therefore reset
// them all.
std::vector<ProgressReport> QuaylinkTest::progress;
std::vector<std::string> QuaylinkTest::logLines;
int QuaylinkTest::abortAtReport = -1;
std::function<void()> QuaylinkTest::meanwhile;
int QuaylinkTest::meanwhileAtReport = -1;

int QuaylinkTest::RecordProgress(int, const char* sourceName, const char* targetName, int percentDone)
{
    progress.push_back({sourceName ? sourceName : "", targetName ? targetName : "", percentDone});
    // Reports count from 0, so the default of -1 matches none.
    if (static_cast<int>(progress.size()) - 1 == meanwhileAtReport)
        meanwhile();
    return static_cast<int>(progress.size()) - 1 == abortAtReport ? 1 : 0;
}

void QuaylinkTest::RecordLog(int, int, const char* logString)
{
    logLines.push_back(logString ? logString : "");
}

namespace {

int AnswerNothing(int, int, const char*, const char*, char*, int)
{
    return 0;
}

}  // namespace

void QuaylinkTest::SetUp()
{
    MakeFolders(root() + "/Books/Purchases");
    MakeFolders(outside() + "/folder");
    MakeFolders(local());
    WriteFileBytes(outside() + "/canary.txt", kCanaryBytes);
    WriteFileBytes(outside() + "/folder/canary.txt", kCanaryBytes);
    // Taken once the canaries are written, or they would count as changes.
    outsideBefore_ = TreeSnapshot(outside());

    setenv("QUAYLINK_ROOT", root().c_str(), 1);
    unsetenv("QUAYLINK_DELAY_MS");
    progress.clear();
    logLines.clear();
    abortAtReport = -1;
    meanwhile = nullptr;
    meanwhileAtReport = -1;
    fs.FsSetValue("debug", "0");
    ASSERT_EQ(fs.FsInit(1, RecordProgress, RecordLog, AnswerNothing), 0);
}

void QuaylinkTest::TearDown()
{
    EXPECT_EQ(TreeSnapshot(outside()), outsideBefore_) << "something outside the device root changed";
}
