// The three callbacks bookferry hands the plug-in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugin/plugin_api.h"
#include "tool_settings.h"

namespace {

// The callbacks read the global gSettings, so it is reset on both sides of each test and a debug
// flag set here does not leak into another.
class Callbacks : public testing::Test {
protected:
    void SetUp() override { gSettings = ToolSettings{}; }
    void TearDown() override { gSettings = ToolSettings{}; }
};

TEST_F(Callbacks, ProgressNamesTargetBeforeSourceAndNeverAborts)
{
    gSettings.debug = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ProgressProc(1, "/Books/a.pdf", "/home/u/a.pdf", 42), 0);
    // The target is passed before the source, but the line shows them the other way round, source
    // => target.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ProgressProc: [1] [42] \"/home/u/a.pdf\" => \"/Books/a.pdf\"\n");
}

TEST_F(Callbacks, LogLine)
{
    gSettings.debug = 1;
    testing::internal::CaptureStdout();
    LogProc(1, 3, "listing /Books");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "LogProc: [1] [3] \"listing /Books\"\n");
}

TEST_F(Callbacks, SilentWithoutDebug)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(ProgressProc(1, "a", "b", 100), 0);
    LogProc(1, 3, "text");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Callbacks, RequestIsNeverAnswered)
{
    char answer[16];
    // Filling the buffer first makes a write of any other byte show up. It holds no terminator, so
    // the comparison below passes its length, 16.
    memset(answer, 'x', sizeof answer);
    for (int requestType = 0; requestType < 10; ++requestType)
        EXPECT_EQ(RequestProc(1, requestType, "Title", "Text", answer, sizeof answer), 0);
    EXPECT_EQ(std::string(answer, sizeof answer), std::string(16, 'x'));
}

}  // namespace
