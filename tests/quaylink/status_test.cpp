// FsGetValue("getstatus"): 2 without a device folder, 3 when it cannot be read and written, 1 with
// .no-device-support (and the iTunesMobileDevice.dll line), a number in .device-status overrides,
// else 0. Calls run in a child process so that what the plug-in prints can be read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "child_process.h"
#include "quaylink_fixture.h"

namespace {

class StatusTest : public QuaylinkTest {
protected:
    // The answer comes back as the child's exit code, which holds only eight bits: -4 is seen as
    // 256 - 4 = 252.
    ChildResult Status(bool unprivileged = false)
    {
        return RunInChild([this] { return fs.FsGetValue("getstatus"); }, unprivileged);
    }
};

constexpr const char* kDllName = "iTunesMobileDevice.dll";

TEST_F(StatusTest, ReadableWritableRootIsZero)
{
    auto result = Status();
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "");
}

TEST_F(StatusTest, NoDeviceFolderIsTwo)
{
    WriteFileBytes(base() + "/a-file", "");
    MakeLink(base() + "/missing", base() + "/dangling");
    for (const char* value : {"", "/no/such/folder", "a-file", "dangling"}) {
        // The empty value and the absolute path are used as they stand; the other names go under
        // base(), so "a-file" becomes an existing entry that is not a folder.
        std::string root = value[0] == '/' || value[0] == '\0' ? value : base() + "/" + value;
        setenv("QUAYLINK_ROOT", root.c_str(), 1);
        auto result = Status();
        EXPECT_EQ(result.exitCode, 2) << value;
        EXPECT_EQ(result.output, "") << value;
    }
    unsetenv("QUAYLINK_ROOT");
    // An unset variable is a different case from the empty value tried in the loop.
    EXPECT_EQ(Status().exitCode, 2);
}

TEST_F(StatusTest, NoDeviceSupportIsOneAndNamesTheDll)
{
    WriteFileBytes(device("/.no-device-support"), "");
    auto result = Status();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find(kDllName), std::string::npos) << result.output;
    EXPECT_EQ(result.output.back(), '\n');
}

struct StatusFile {
    const char* contents;
    int status;  // what getstatus answers
};

TEST_F(StatusTest, DeviceStatusFileOverrides)
{
    const StatusFile kRows[] = {
        {"7", 7},
        {"7\n", 7},
        {" 3 \r\n", 3},
        {"0", 0},
        {"2\n", 2},
        {"-4", 252},  // -4 as an exit code
        {"1", 1},
        // Not a number: ignored.
        {"seven", 0},
        {"", 0},
        {"7x", 0},
    };
    for (const auto& row : kRows) {
        // The rows share one file, so each write has to replace the last: "7\n" appended to "7"
        // would read as 77.
        WriteFileBytes(device("/.device-status"), row.contents);
        EXPECT_EQ(Status().exitCode, row.status) << '"' << row.contents << '"';
    }
}

TEST_F(StatusTest, DeviceStatusOverridesNoDeviceSupport)
{
    WriteFileBytes(device("/.no-device-support"), "");
    WriteFileBytes(device("/.device-status"), "0\n");
    auto result = Status();
    EXPECT_EQ(result.exitCode, 0);
    // The override also silences the line naming the DLL, not just the status 1.
    EXPECT_EQ(result.output, "");
}

TEST_F(StatusTest, DeviceStatusLinkedFromOutsideIsIgnored)
{
    WriteFileBytes(base() + "/status", "7\n");
    // The target lies in base(), one level above root(). Had the link been followed, the answer
    // would be 7.
    MakeLink(base() + "/status", device("/.device-status"));
    EXPECT_EQ(Status().exitCode, 0);
}

// Permission bits do not stop root: the child gives up root's privileges first.
TEST_F(StatusTest, RootThatCannotBeReadAndWrittenIsThree)
{
    // Without search permission on the parent folder, the unprivileged child could not reach
    // root() whatever mode a row gives it.
    chmod(base().c_str(), 0755);
    const std::string why = WhyUnprivilegedCannotRead({base()});
    if (!why.empty())
        GTEST_SKIP() << why;
    // Owner, group and others get the same bits, so it does not matter which of them the child
    // counts as. 0555 lacks writing, 0333 lacks reading, and 0777 shows that the child can get 0
    // at all.
    const struct {
        mode_t mode;
        int status;
    } kRows[] = {{0777, 0}, {0555, 3}, {0333, 3}, {0000, 3}};
    for (const auto& row : kRows) {
        chmod(root().c_str(), row.mode);
        auto result = Status(true);
        if (!result.ran)
            GTEST_SKIP() << "cannot run without root's privileges here";
        EXPECT_EQ(result.exitCode, row.status) << std::oct << row.mode;
    }
}

// These calls run in the test process itself, so -1 arrives as an int and not as exit code 255.
TEST_F(QuaylinkTest, OtherKeysAnswerMinusOne)
{
    EXPECT_EQ(fs.FsGetValue("status"), -1);
    EXPECT_EQ(fs.FsGetValue(""), -1);
    EXPECT_EQ(fs.FsGetValue(nullptr), -1);
}

}  // namespace
