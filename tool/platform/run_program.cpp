#include "platform/run_program.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string_view>

#include "platform/cancel_signals.h"

namespace {

void RunChild(char** argv, int outputFd, pid_t parent)
{
    // A killed run leaves no program behind that writes into its work folder.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
        _exit(127);
    if (dup2(outputFd, STDOUT_FILENO) < 0 || dup2(outputFd, STDERR_FILENO) < 0)
        _exit(127);
    execv(argv[0], argv);
    _exit(127);
}

// A program that never ends its line must not fill the memory: a longer line is cut.
constexpr size_t kLongestLine = 4096;

// Hands the output to onLine line by line until the program closes it; each line keeps its "\n",
// a cut one too.
void ReadLines(int fd, const std::function<void(const std::string&)>& onLine)
{
    std::string line;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        for (std::string_view rest(buffer, static_cast<size_t>(count)); !rest.empty();) {
            const size_t end = rest.find('\n');
            const std::string_view piece = rest.substr(0, end == std::string_view::npos ? rest.size() : end);
            line.append(piece.substr(0, kLongestLine - std::min(line.size(), kLongestLine)));
            rest.remove_prefix(piece.size());
            if (end != std::string_view::npos) {
                line += '\n';
                onLine(line);
                line.clear();
                rest.remove_prefix(1);
            }
        }
    }
    if (!line.empty())
        onLine(line);
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments, const std::function<void(const std::string&)>& onLine)
{
    if (arguments.empty())
        return -1;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return -1;
    // Our buffered lines go first.
    fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0)
        RunChild(argv.data(), output[1], parent);
    close(output[1]);
    if (child < 0) {
        close(output[0]);
        return -1;
    }
    SetCancelledChild(child);
    ReadLines(output[0], onLine);
    close(output[0]);
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) { }
    SetCancelledChild(0);
    return waited == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
