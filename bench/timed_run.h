// One timed run of bookferry on a stand-in device, or of another program, for the copy benchmarks.
#pragma once

#include <string>
#include <vector>

#include "tool_run.h"

// Seconds the run took, after writing out the dirty pages of the last one; a run that fails or
// prints "[ERROR]" ends the benchmark. With a device, bookferry runs on it; else program does.
double TimedRun(const std::string& what, const std::string& program, const std::vector<std::string>& arguments,
                const DeviceFixture* device);
