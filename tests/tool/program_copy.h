// A program folder of a test's own: a copy of the built bookferry and whatever
// plug-in file the test puts beside it.
#pragma once

#include <string>
#include <vector>

#include "tool_run.h"

class ProgramCopy {
public:
    // programName: the copy's file name, which the help text shows.
    explicit ProgramCopy(const std::string& programName = "bookferry");
    const std::string& program() const { return program_; }
    std::string pluginPath() const { return folder_ / "quaylink.so"; }
    void InstallPlugin(const std::string& library) const;
    ToolRun Run(const DeviceFixture& device, const std::vector<std::string>& arguments) const;

private:
    TempFolder folder_;
    std::string program_;
};
