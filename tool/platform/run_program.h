#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs a program with one argument per value (no shell) and waits for it, handing each line it
// prints, on standard output or error, to onLine with its "\n", cut after its first 4096 bytes.
// The program dies with this run, and at once when the run is cancelled. Returns its exit code,
// or -1 when it could not be started or did not exit normally.
int RunProgram(const std::vector<std::string>& arguments, const std::function<void(const std::string&)>& onLine);
