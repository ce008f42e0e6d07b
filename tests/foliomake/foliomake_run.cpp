/*
 * Starts foliomake either through the shared capture helper or, to learn its peak memory, through
 * its own fork, exec and wait4.
 */
#include "foliomake_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

std::string FoliomakePath()
{
    return FOLIOMAKE_PATH;
}

ToolRun RunFoliomake(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment)
{
    return RunProgramCapture(FoliomakePath(), arguments, environment);
}

MeasuredRun RunFoliomakeMeasured(const std::vector<std::string>& arguments)
{
    // Files take both streams, so the child can't block on a full pipe while the parent waits.
    const TempFolder streams;
    const std::string output = streams / "output", errors = streams / "errors";
    std::vector<std::string> argv = {FoliomakePath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // These point into argv's strings, so argv must stay unchanged until execv.
    std::vector<char*> pointers;
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit skips the exit handlers and stream buffers copied from the test process.
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            _exit(126);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return {{-1000, "", "cannot run foliomake"}, 0};
    // The status byte is read as signed: exit(-1) arrives as 255 and becomes -1. -1000 lies
    // outside that range.
    const int exitCode = WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : -1000;
    return {{exitCode, ReadFileBytes(output), ReadFileBytes(errors)}, usage.ru_maxrss};
}
