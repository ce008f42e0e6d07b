// Times `bookferry -ping`, which the window starts every 5 seconds, against a
// program that only starts and exits. The two alternate run by run, so that load from other
// work on the machine falls on both alike; the medians are compared.
// Usage: ping_bench [runs]   (device root: $QUAYLINK_ROOT, else a fresh empty folder)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"

extern char** environ;

namespace {

class Program {
public:
    explicit Program(std::vector<std::string> argv) : argv_(std::move(argv))
    {
        for (std::string& argument : argv_)
            pointers_.push_back(argument.data());
        pointers_.push_back(nullptr);
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    ~Program() { posix_spawn_file_actions_destroy(&actions_); }

    // Wall time of one run in microseconds; negative when it did not start or failed.
    double RunMicros()
    {
        const auto start = std::chrono::steady_clock::now();
        pid_t child;
        if (posix_spawn(&child, pointers_[0], &actions_, nullptr, pointers_.data(), environ) != 0)
            return -1;
        int status;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return -1;
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }

private:
    std::vector<std::string> argv_;
    std::vector<char*> pointers_;
    posix_spawn_file_actions_t actions_;
};

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? atoi(argv[1]) : 500;
    if (runs <= 0) {
        fprintf(stderr, "usage: %s [runs]\n", argv[0]);
        return 2;
    }
    std::string root = BenchTempFolder("ping-bench");
    const char* given = getenv("QUAYLINK_ROOT");
    const bool ownRoot = !given || !*given;
    if (ownRoot) {
        if (root.empty()) {
            perror("mkdtemp");
            return 1;
        }
        setenv("QUAYLINK_ROOT", root.c_str(), 1);
    }

    Program ping({BOOKFERRY_PATH, "-ping"});
    Program bare({"/bin/true"});
    // One warm-up each, so both start from a filled page cache.
    bool ran = ping.RunMicros() >= 0 && bare.RunMicros() >= 0;
    std::vector<double> pingTimes, bareTimes;
    for (int i = 0; i < runs && ran; ++i) {
        pingTimes.push_back(ping.RunMicros());
        bareTimes.push_back(bare.RunMicros());
        ran = pingTimes.back() >= 0 && bareTimes.back() >= 0;
    }
    if (ownRoot)
        rmdir(root.c_str());
    if (!ran) {
        fprintf(stderr, "a program could not be started or failed\n");
        return 1;
    }
    const double pingMedian = Median(pingTimes), bareMedian = Median(bareTimes);
    printf("%d runs each, alternating; medians\n", runs);
    printf("bookferry -ping: %.0f us per run\n", pingMedian);
    printf("/bin/true:       %.0f us per run\n", bareMedian);
    printf("ratio:           %.2f\n", pingMedian / bareMedian);
    return 0;
}
