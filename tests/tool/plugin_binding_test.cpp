// Finding, loading and binding the plug-in beside the program, and initialising it.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>

#include "tool_run.h"

namespace {

// Runs the program against a missing, unusable, incomplete or failing plug-in and checks the
// output and exit code of each: -3 when the file is absent, -4 when it cannot be loaded or lacks a
// required entry point, -5 when initialisation fails. ProgramCopy gives a test its own program
// folder, so a plug-in file can be put there before Run without touching the built program. The
// initialisation tests run the ordinary program and steer it through a marker file in the device
// root.
TEST(PluginBinding, MissingPluginFileEndsWithMinusThree)
{
    DeviceFixture device;
    const ProgramCopy copy;
    const std::string logfile = device.workDir() + "/info.txt";
    WriteFileBytes(logfile, "old information\n");
    const ToolRun run = copy.Run(device, {"-showinfo", "-logfile", logfile});
    EXPECT_EQ(run.output, "[ERROR] Can find '" + copy.pluginPath() + "' file.\n");
    // A process hands on only the low eight bits of its exit code, so -3 leaves it as 253;
    // exitCode holds the signed reading.
    EXPECT_EQ(run.exitCode, -3);
    // The old information is gone although the run failed.
    EXPECT_FALSE(FileExists(logfile));
}

TEST(PluginBinding, FileThatIsNoLibraryEndsWithMinusFour)
{
    DeviceFixture device;
    const ProgramCopy copy;
    WriteFileBytes(copy.pluginPath(), "this is not a shared library\n");
    const ToolRun run = copy.Run(device, {"-ping"});
    // The error number belongs to the system, so the test asks only that it is not zero.
    // regex_match covers the whole output, so no other line may appear.
    EXPECT_TRUE(std::regex_match(run.output, std::regex("\\[ERROR\\] LoadLibrary return [1-9][0-9]*\n"))) << run.output;
    EXPECT_EQ(run.exitCode, -4);
}

TEST(PluginBinding, FileThatIsNoLibraryExplainsOnDebugChannel)
{
    DeviceFixture device;
    const ProgramCopy copy;
    WriteFileBytes(copy.pluginPath(), "this is not a shared library\n");
    const ToolRun run = copy.Run(device, {"-debug", "-ping"});
    // The path followed by a colon is how the dynamic loader begins its own explanation, which
    // must appear beside the program's message.
    EXPECT_NE(run.output.find(copy.pluginPath() + ": "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Can NOT load '" + copy.pluginPath() + "' file correctly.\n"), std::string::npos);
    EXPECT_EQ(run.exitCode, -4);
}

// The name is the text the error must contain; the library is the path of a plug-in built without
// that entry point.
struct MissingEntryPoint {
    const char* name;
    const char* library;
};

void PrintTo(const MissingEntryPoint& c, std::ostream* out)
{
    *out << c.name;
}

class RequiredEntryPoint : public testing::TestWithParam<MissingEntryPoint> { };

TEST_P(RequiredEntryPoint, LackingItEndsWithMinusFourNamingIt)
{
    DeviceFixture device;
    const ProgramCopy copy;
    copy.InstallPlugin(GetParam().library);
    const ToolRun run = copy.Run(device, {"-ping"});
    EXPECT_EQ(run.output, "[ERROR] '" + copy.pluginPath() + "' file lacks the entry point " + GetParam().name + ".\n");
    EXPECT_EQ(run.exitCode, -4);
}

TEST_P(RequiredEntryPoint, LackingItIsReportedOnDebugChannel)
{
    DeviceFixture device;
    const ProgramCopy copy;
    copy.InstallPlugin(GetParam().library);
    const ToolRun run = copy.Run(device, {"-debug", "-ping"});
    EXPECT_NE(run.output.find("Can NOT load '" + copy.pluginPath() + "' file correctly.\n"), std::string::npos)
        << run.output;
    // Without an "[OK]" line the run cannot have gone on to report a device status.
    EXPECT_EQ(run.output.find("[OK]"), std::string::npos);
    EXPECT_EQ(run.exitCode, -4);
}

INSTANTIATE_TEST_SUITE_P(Plugins, RequiredEntryPoint,
                         testing::Values(MissingEntryPoint{"FsExecuteFile", PLUGIN_WITHOUT_EXECUTE_FILE},
                                         MissingEntryPoint{"FsGetDefRootName", PLUGIN_WITHOUT_ROOT_NAME}),
                         [](const testing::TestParamInfo<MissingEntryPoint>& test) { return test.param.name; });

// FsSetDefaultParams is optional, unlike the two entry points above: a plug-in without it still
// binds, initialises and answers the ping.
TEST(PluginBinding, BindsWithoutDefaultParams)
{
    DeviceFixture device;
    const ProgramCopy copy;
    copy.InstallPlugin(PLUGIN_WITHOUT_DEFAULT_PARAMS);
    const ToolRun run = copy.Run(device, {"-ping"});
    EXPECT_EQ(run.output, "[OK] iOS Status: IPOD_ERR_OK\n");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(PluginBinding, FailedInitEndsWithMinusFive)
{
    DeviceFixture device;
    // The file is empty, so its presence alone makes the initialisation fail.
    WriteFileBytes(device.root() + "/.init-fails", "");
    const ToolRun run = device.Run({"-ping"});
    EXPECT_EQ(run.output, "[ERROR] Can find or connect to IPad properly.\n");
    EXPECT_EQ(run.exitCode, -5);
}

TEST(PluginBinding, FailedInitIsReportedOnceWithDebug)
{
    DeviceFixture device;
    WriteFileBytes(device.root() + "/.init-fails", "");
    const ToolRun run = device.Run({"-debug", "-ping"});
    const std::string line = "[ERROR] Can find or connect to IPad properly.\n";
    const size_t at = run.output.find(line);
    EXPECT_NE(at, std::string::npos) << run.output;
    // Searching from one past the first match finds a second copy. If there was no first match, at
    // + 1 wraps to 0 and the search covers the whole output again.
    EXPECT_EQ(run.output.find(line, at + 1), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[OK]"), std::string::npos);
    EXPECT_EQ(run.exitCode, -5);
}

}  // namespace
