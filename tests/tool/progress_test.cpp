// Copy progress reaches a watching process line by line while the copy runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TimedLine {
    std::string text;
    Clock::time_point arrived;
};

struct WatchedRun {
    std::vector<TimedLine> lines;
    Clock::time_point ended;
    int exitCode = -1000;
};

// Runs bookferry with its standard output on a pipe, noting when each line arrives.
WatchedRun Watch(const DeviceFixture& device, const std::vector<std::string>& arguments, const std::string& delayMs)
{
    RunningProgram program =
        StartProgram(BookferryPath(), arguments,
                     {{"QUAYLINK_ROOT", device.root()}, {"TMPDIR", device.tempDir()}, {"QUAYLINK_DELAY_MS", delayMs}});
    WatchedRun run;
    std::string line;
    while (ReadLine(program, line, 60000))
        run.lines.push_back({line, Clock::now()});
    run.exitCode = WaitProgram(program);
    run.ended = Clock::now();
    return run;
}

TEST(Progress, EachReportArrivesWhileTheCopyRuns)
{
    DeviceFixture device;
    // Several copy blocks whatever the plug-in's block size (1 to 4 MiB).
    const std::string book(12 * 1024 * 1024 + 17, 'p');
    WriteFileBytes(device.devicePath("/Books/big.pdf"), book);
    const std::string target = device.workDir() + "/big.pdf";

    const WatchedRun run =
        Watch(device, {"-debug", "-getfile", "-iosfile", "/Books/big.pdf", "-pcfile", target}, "200");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(target), book);

    const std::regex progressLine("ProgressProc: \\[1\\] \\[([0-9]+)\\] \"(.*)\" => \"(.*)\"");
    std::vector<int> percents;
    std::vector<Clock::time_point> arrivals;
    for (const TimedLine& line : run.lines) {
        std::smatch match;
        if (!std::regex_match(line.text, match, progressLine))
            continue;
        // The target first, then the source; the book is copied in a work folder beside its target.
        const std::string shownTarget = match[2].str();
        EXPECT_EQ(shownTarget.rfind(device.workDir() + "/.bookferry-", 0), 0u) << shownTarget;
        EXPECT_EQ(shownTarget.substr(shownTarget.rfind('/')), "/book.pdf") << shownTarget;
        EXPECT_EQ(match[3].str(), "/Books/big.pdf");
        percents.push_back(std::stoi(match[1].str()));
        arrivals.push_back(line.arrived);
    }
    ASSERT_GE(percents.size(), 4u);
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    // At least four blocks at 200 ms each: the first report must not wait for the end of the run.
    EXPECT_GE(run.ended - arrivals.front(), std::chrono::milliseconds(600));
    EXPECT_GE(arrivals.back() - arrivals.front(), std::chrono::milliseconds(600));
}

TEST(Progress, NoProgressLinesWithoutDebug)
{
    DeviceFixture device;
    WriteFileBytes(device.devicePath("/Books/small.pdf"), "%PDF-1.4\n");
    const std::string target = device.workDir() + "/small.pdf";
    const ToolRun run = device.Run({"-getfile", "-iosfile", "/Books/small.pdf", "-pcfile", target});
    EXPECT_EQ(run.output.find("ProgressProc"), std::string::npos) << run.output;
    EXPECT_EQ(ReadFileBytes(target), "%PDF-1.4\n");
}

}  // namespace
