// Running the built bookferry against the plug-in stand-in, on device folders of the tests' own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "test_files.h"

// The built bookferry in the program folder, beside quaylink.so and 7z.
std::string BookferryPath();
std::string ProgramFolder();

// A device root for the stand-in, with /Books and /Books/Purchases, and a private temporary folder
// for bookferry's work files; Run starts bookferry on it.
class DeviceFixture {
public:
    DeviceFixture();
    const std::string& root() const { return device_.path(); }
    std::string devicePath(const std::string& path) const { return device_.path() + path; }
    const std::string& tempDir() const { return temp_.path(); }
    const std::string& workDir() const { return work_.path(); }
    ToolRun Run(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment = {},
                long long fileSizeLimit = NO_FILE_SIZE_LIMIT) const;

private:
    TempFolder device_;
    TempFolder temp_;
    TempFolder work_;
};

// A program folder of a test's own, beside the test programs (the temporary folder may forbid
// running programs): a copy of the built bookferry and whatever plug-in file, or 7z, the test
// puts beside it.
class ProgramCopy {
public:
    // programName: the copy's file name, which the help text shows.
    explicit ProgramCopy(const std::string& programName = "bookferry");
    const std::string& program() const { return program_; }
    const std::string& folder() const { return folder_.path(); }
    std::string pluginPath() const { return folder_ / "quaylink.so"; }
    void InstallPlugin(const std::string& library) const;
    ToolRun Run(const DeviceFixture& device, const std::vector<std::string>& arguments) const;

private:
    TempFolder folder_;
    std::string program_;
};
