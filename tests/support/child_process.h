// Running code or a program in a child process: to call the plug-in without root's privileges,
// to capture what it prints, and to kill a copy half-way.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

struct ChildResult {
    bool ran = false;    // false when the child could not give up root's privileges
    int exitCode = -1;   // the body's result, modulo 256
    std::string output;  // standard output
};

// Runs body in a forked child; with unprivileged set and the tests running as root, the child
// first becomes the user "nobody" so that permission bits apply to it.
ChildResult RunInChild(const std::function<int()>& body, bool unprivileged);

// A started program whose standard output is a pipe.
struct RunningProgram {
    pid_t pid = -1;
    int output = -1;  // read end of its standard output
};
RunningProgram StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& environment);
// The next line the program prints, without its end; false at its end or after timeoutMs.
bool ReadLine(RunningProgram& program, std::string& line, int timeoutMs);
// Kills the program at once and waits for it; true when it died of the signal.
bool KillProgram(RunningProgram& program);
// Waits for the program to end; its exit code, or -1 when it did not exit normally.
int WaitProgram(RunningProgram& program);
