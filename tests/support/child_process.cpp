#include "child_process.h"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kCannotDrop = 250;
constexpr uid_t kNobody = 65534;

std::string ReadAll(int fd)
{
    std::string bytes;
    char buffer[4096];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<size_t>(count));
    return bytes;
}

}  // namespace

ChildResult RunInChild(const std::function<int()>& body, bool unprivileged)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDOUT_FILENO);
        if (unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(kCannotDrop);
        int result = body();
        std::fflush(nullptr);
        _exit(result & 0xff);
    }
    close(pipeFds[1]);
    ChildResult result;
    result.output = ReadAll(pipeFds[0]);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == kCannotDrop)
        return result;
    result.ran = true;
    result.exitCode = WEXITSTATUS(status);
    return result;
}

RunningProgram StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& environment)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDOUT_FILENO);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    return RunningProgram{pid, pipeFds[0]};
}

bool ReadLine(RunningProgram& program, std::string& line, int timeoutMs)
{
    line.clear();
    for (;;) {
        pollfd ready{program.output, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0)
            return false;
        char c;
        if (read(program.output, &c, 1) != 1)
            return false;
        if (c == '\n')
            return true;
        line += c;
    }
}

bool KillProgram(RunningProgram& program)
{
    kill(program.pid, SIGKILL);
    int status = 0;
    waitpid(program.pid, &status, 0);
    close(program.output);
    program.output = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int WaitProgram(RunningProgram& program)
{
    int status = 0;
    waitpid(program.pid, &status, 0);
    close(program.output);
    program.output = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
