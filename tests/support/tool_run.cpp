/*
 * Runs the built bookferry in a child process on throwaway folders: the device root and the
 * temporary folder reach it through environment variables, the third folder is its working
 * directory. DeviceFixture owns these folders; ProgramCopy borrows them for a run but starts its
 * own copy of the program.
 */
#include "tool_run.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string BookferryPath()
{
    return BOOKFERRY_PATH;
}

std::string ProgramFolder()
{
    return fs::path(BOOKFERRY_PATH).parent_path().string();
}

DeviceFixture::DeviceFixture()
{
    MakeFolders(device_.path() + "/Books/Purchases");
}

ToolRun DeviceFixture::Run(const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment, long long fileSizeLimit) const
{
    // The caller's entries are laid over these defaults, so a test can replace TMPDIR, or remove
    // it by mapping it to "".
    std::map<std::string, std::string> env = {{"QUAYLINK_ROOT", device_.path()}, {"TMPDIR", temp_.path()}};
    for (const auto& [name, value] : environment)
        env[name] = value;
    return RunProgramCapture(BookferryPath(), arguments, env, work_.path(), fileSizeLimit);
}

// program_ is built from folder_, which therefore has to stay declared first in the class.
ProgramCopy::ProgramCopy(const std::string& programName) : folder_(PROGRAM_COPY_DIR), program_(folder_ / programName)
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
