/*
 * Times one program run by the wall clock and exits the whole process when that run fails, so
 * callers need not check the result.
 */
#include "timed_run.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

double TimedRun(const std::string& what, const std::string& program, const std::vector<std::string>& arguments,
                const DeviceFixture* device)
{
    // Neither side pays for writing out what the other left in the page cache.
    sync();
    const auto start = std::chrono::steady_clock::now();
    const ToolRun run = device ? device->Run(arguments) : RunProgramCapture(program, arguments);
    // Taken before the output is searched, so that the search does not count as run time.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (run.exitCode != 0 || run.output.find("[ERROR]") != std::string::npos) {
        fprintf(stderr, "%s failed:\n%s%s", what.c_str(), run.output.c_str(), run.errors.c_str());
        exit(1);
    }
    return seconds;
}
