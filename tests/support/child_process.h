// Running code or a program in a child process: to capture what it prints, to read its lines as
// they come, to kill it half-way, and to run it where permission bits apply to it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

struct ToolRun {
    int exitCode;        // as the program returned it, -128 .. 127; -1000 when it did not exit normally
    std::string output;  // standard output
    std::string errors;  // standard error
    long peakMemoryKb = 0;  // the most memory it held at once (resident set), as wait4 reports it
};

// No limit on the size of the files a child writes.
const long long NO_FILE_SIZE_LIMIT = -1;

// Runs a program with the given arguments and extra environment variables;
// variables mapped to "" are removed from the environment. A file-size limit makes every write
// beyond it fail in the child (RLIMIT_FSIZE, with SIGXFSZ ignored), as a full disk would.
ToolRun RunProgramCapture(const std::string& program, const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment = {},
                          const std::string& workingDir = "", long long fileSizeLimit = NO_FILE_SIZE_LIMIT);
// As RunProgramCapture, but as the user "nobody" when the tests run as root, so that permission
// bits apply to the program; -1000 when it cannot give up root's privileges.
ToolRun RunProgramUnprivileged(const std::string& program, const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& environment, const std::string& workingDir);
// "" when an unprivileged child can read every path, else why not: a test that needs permission
// bits to apply skips with it (as root, "nobody" cannot enter a folder only its owner may enter).
std::string WhyUnprivilegedCannotRead(const std::vector<std::string>& paths);

struct ChildResult {
    bool ran = false;    // false when the child could not give up root's privileges
    int exitCode = -1;   // the body's result, modulo 256
    std::string output;  // standard output
};

// Runs body in a forked child; with unprivileged set it runs as RunProgramUnprivileged would.
ChildResult RunInChild(const std::function<int()>& body, bool unprivileged);

// A started program whose standard output is a pipe.
struct RunningProgram {
    pid_t pid = -1;
    int output = -1;  // read end of its standard output
};
// Starts a program as RunProgramCapture does; its standard error stays the tests' own.
RunningProgram StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& environment);
// The next line the program prints, without its end; false at its end or after timeoutMs.
bool ReadLine(RunningProgram& program, std::string& line, int timeoutMs);
// Kills the program at once and waits for it; true when it died of the signal.
bool KillProgram(RunningProgram& program);
// Waits for the program to end; its exit code, or -1 when it did not exit normally.
int WaitProgram(RunningProgram& program);
