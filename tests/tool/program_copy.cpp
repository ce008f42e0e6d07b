#include "program_copy.h"

#include <filesystem>

namespace fs = std::filesystem;

ProgramCopy::ProgramCopy(const std::string& programName) : program_(folder_ / programName)
{
    // A copy, not a link: the program finds its plug-in beside its resolved file.
    fs::copy_file(BookferryPath(), program_);
}

void ProgramCopy::InstallPlugin(const std::string& library) const
{
    fs::copy_file(library, pluginPath());
}

ToolRun ProgramCopy::Run(const DeviceFixture& device, const std::vector<std::string>& arguments) const
{
    return RunProgramCapture(program_, arguments, {{"QUAYLINK_ROOT", device.root()}, {"TMPDIR", device.tempDir()}},
                             device.workDir());
}
