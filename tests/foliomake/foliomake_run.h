// Running the built foliomake.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "test_files.h"

std::string FoliomakePath();

// Runs foliomake with the arguments; the environment as RunProgramCapture takes it.
ToolRun RunFoliomake(const std::vector<std::string>& arguments,
                     const std::map<std::string, std::string>& environment = {});

struct MeasuredRun {
    ToolRun run;
    long peakKilobytes;  // the most memory the run had in use at once (resident)
};

// Runs foliomake with the arguments and measures its peak memory.
MeasuredRun RunFoliomakeMeasured(const std::vector<std::string>& arguments);
