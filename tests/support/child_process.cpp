/*
 * Runs programs and functions in child processes for the tests and brings back their output and
 * how they ended. Spawn forks and execs a program; Capture builds on it by draining both pipes and
 * then reaping the child, while StartProgram returns at once with the pid and the pipe. A program
 * started that way must be ended with KillProgram or WaitProgram, which reap it and close the
 * pipe. RunInChild forks without exec and calls a function of the tests in the copy. Both routes
 * can give up root in the child first.
 */
#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

extern char** environ;

namespace {

constexpr uid_t kNobody = 65534;
// Reserved exit code by which a child reports that it could not give up root. RunInChild reads it
// as "not run" in every case, so a body must not return 250, nor -6, which becomes 250 in one
// byte.
constexpr int kCannotDrop = 250;

// How a program is started, besides its arguments.
struct ChildSetup {
    std::map<std::string, std::string> environment;  // changes; "" removes a variable
    std::string workingDir;                          // "" keeps the tests' own
    long long fileSizeLimit = NO_FILE_SIZE_LIMIT;
    bool unprivileged = false;
};

// Changed names are dropped from the inherited entries first and added afterwards, so no name
// occurs twice. With LANG=C and HOME="" the result has one LANG entry and no HOME.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& changes)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (changes.count(name) == 0)
            result.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty())
            result.push_back(name + "=" + value);
    return result;
}

// The pointers lead into the strings of texts, which must outlive them and stay unchanged. The
// closing nullptr is how execve finds the end.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Root ignores permission bits, so a root child becomes "nobody"; any other user is bound by
// them already.
bool GiveUpRoot()
{
    if (geteuid() != 0)
        return true;
    // The order matters: once setuid has succeeded, the process no longer has the right to change
    // its groups. Called as root, setuid replaces the real, effective and saved ids, so there is
    // no way back.
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

// Forks and execs the program with its standard output (and error, unless errFd is -1) on the
// descriptors given and standard input from /dev/null; the child's pid.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments, const ChildSetup& setup, int outFd,
            int errFd)
{
    // Everything the child needs is made before the fork: after it only system calls are safe.
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = MergedEnvironment(setup.environment);
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> envPointers = Pointers(envp);
    const rlim_t sizeLimit = static_cast<rlim_t>(setup.fileSizeLimit);
    const rlimit limit = {sizeLimit, sizeLimit};

    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child > 0)
        return child;
    // The copies made by dup2 stay open across exec, while the close-on-exec originals vanish, so
    // the program holds no stray pipe end.
    dup2(outFd, STDOUT_FILENO);
    if (errFd >= 0)
        dup2(errFd, STDERR_FILENO);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    // Comes before execve, so a relative program path is resolved from workingDir. It also comes
    // before root is given up, so the folder need not be open to "nobody".
    if (!setup.workingDir.empty() && chdir(setup.workingDir.c_str()) != 0)
        _exit(126);
    if (setup.fileSizeLimit != NO_FILE_SIZE_LIMIT) {
        // An ignored signal stays ignored across exec. A write past the limit then fails with
        // EFBIG in the program instead of killing it.
        signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(125);
    }
    if (setup.unprivileged && !GiveUpRoot())
        _exit(kCannotDrop);
    execve(program.c_str(), argvPointers.data(), envPointers.data());
    // Reached only when execve fails. Callers see 127 as an ordinary exit code, like 126 for the
    // folder and 125 for the size limit.
    _exit(127);
}

// Waits for the child; its exit status as wait4 gives it, and its peak resident memory in kB.
int WaitFor(pid_t child, long* peakMemoryKb = nullptr)
{
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) { }
    if (peakMemoryKb)
        *peakMemoryKb = usage.ru_maxrss;
    return status;
}

// Reads both pipes to their end at once, so that neither can fill up and stall the child.
void Drain(int outFd, int errFd, std::string& out, std::string& err)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so the finished pipe no longer wakes the loop.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

ToolRun Capture(const std::string& program, const std::vector<std::string>& arguments, const ChildSetup& setup)
{
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = Spawn(program, arguments, setup, outPipe[1], errPipe[1]);
    // While the parent kept its own write ends open, Drain would never see the end of the pipes.
    close(outPipe[1]);
    close(errPipe[1]);
    // -1000 remains when a signal ended the child or root could not be given up. It lies outside
    // the -128 to 127 a real exit code can give below.
    ToolRun run{-1000, "", ""};
    Drain(outPipe[0], errPipe[0], run.output, run.errors);
    // Waiting before draining could hang: the child would block on a full pipe and never exit.
    const int status = WaitFor(child, &run.peakMemoryKb);
    if (WIFEXITED(status) && !(setup.unprivileged && WEXITSTATUS(status) == kCannotDrop))
        run.exitCode = static_cast<signed char>(WEXITSTATUS(status));
    return run;
}

}  // namespace

ToolRun RunProgramCapture(const std::string& program, const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment, const std::string& workingDir,
                          long long fileSizeLimit)
{
    // The braces fill ChildSetup by position, so its fields must keep their order.
    return Capture(program, arguments, {environment, workingDir, fileSizeLimit, false});
}

ToolRun RunProgramUnprivileged(const std::string& program, const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& environment, const std::string& workingDir)
{
    return Capture(program, arguments, {environment, workingDir, NO_FILE_SIZE_LIMIT, true});
}

std::string WhyUnprivilegedCannotRead(const std::vector<std::string>& paths)
{
    // The child returns the position of the first unreadable path counted from 1, or 0 if all can
    // be read: 3 means paths[2]. One byte carries it and 250 is reserved, so the list must stay
    // below 250 paths. access() judges by the real user id, which GiveUpRoot changes as well.
    const ChildResult result = RunInChild(
        [&paths] {
            for (size_t i = 0; i < paths.size(); ++i)
                if (access(paths[i].c_str(), R_OK) != 0)
                    return static_cast<int>(i) + 1;
            return 0;
        },
        true);
    if (!result.ran)
        return "the tests run as root and cannot give up its privileges here";
    if (result.exitCode == 0)
        return "";
    const std::string who =
        geteuid() == 0 ? "the user \"nobody\", who stands in for a user bound by permission bits," : "this user";
    return who + " cannot read " + paths[static_cast<size_t>(result.exitCode) - 1] +
           " (a folder on the way only its owner may enter?)";
}

// The body works on a copy of the tests' memory, so only its standard output and return value come
// back. ran stays false if a signal ended it, though output read until then is kept.
ChildResult RunInChild(const std::function<int()>& body, bool unprivileged)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    // Empties the buffers before they are copied; otherwise the child's own flush would send the
    // tests' pending text into the pipe.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDOUT_FILENO);
        if (unprivileged && !GiveUpRoot())
            _exit(kCannotDrop);
        const int result = body();
        std::fflush(nullptr);
        // _exit leaves out the exit handlers and static destructors inherited from the tests, and
        // does not flush, hence the fflush before it.
        _exit(result & 0xff);
    }
    close(pipeFds[1]);
    ChildResult result;
    char buffer[4096];
    ssize_t count;
    while ((count = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<size_t>(count));
    close(pipeFds[0]);
    const int status = WaitFor(pid);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == kCannotDrop)
        return result;
    result.ran = true;
    result.exitCode = WEXITSTATUS(status);
    return result;
}

// Only standard output is piped; the -1 leaves the program's errors on the tests' own standard
// error.
RunningProgram StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& environment)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = Spawn(program, arguments, {environment, "", NO_FILE_SIZE_LIMIT, false}, pipeFds[1], -1);
    close(pipeFds[1]);
    return RunningProgram{pid, pipeFds[0]};
}

// Reads byte by byte so that nothing after the newline is taken from the pipe and lost to the next
// call. The timeout starts anew for each byte. On false, line holds whatever came before the
// timeout or end of output.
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

// True only if SIGKILL is what ended the program; one that had already exited gives false. Until
// WaitFor reaps it the pid stays taken, so the signal cannot reach another process.
bool KillProgram(RunningProgram& program)
{
    kill(program.pid, SIGKILL);
    const int status = WaitFor(program.pid);
    close(program.output);
    program.output = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Does not read the pipe, so a program with more to write than the pipe holds must have its output
// read first. Returns -1 if a signal ended it.
int WaitProgram(RunningProgram& program)
{
    const int status = WaitFor(program.pid);
    close(program.output);
    program.output = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
