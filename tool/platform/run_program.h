#pragma once

#include <string>
#include <vector>

// Runs a program with one argument per value (no shell), sharing our standard
// output and error, and waits for it. Returns its exit code, or -1 when it could
// not be started or did not exit normally.
int RunProgram(const std::vector<std::string>& arguments);
