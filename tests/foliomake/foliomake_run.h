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
