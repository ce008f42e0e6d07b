#include "foliomake_run.h"

std::string FoliomakePath()
{
    return FOLIOMAKE_PATH;
}

ToolRun RunFoliomake(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment)
{
    return RunProgramCapture(FoliomakePath(), arguments, environment);
}
