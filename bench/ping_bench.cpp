// Times `bookferry -ping`, which the window starts every 5 seconds, against a
// program that only starts and exits.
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

extern char** environ;

namespace {

// Mean wall time of one run, in microseconds; negative when a run failed to start.
double MeanRunMicros(std::vector<std::string> argv, int runs)
{
    std::vector<char*> pointers;
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    bool started = true;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs && started; ++i) {
        pid_t child;
        started = posix_spawn(&child, pointers[0], &actions, nullptr, pointers.data(), environ) == 0;
        int status;
        if (started)
            waitpid(child, &status, 0);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    posix_spawn_file_actions_destroy(&actions);
    return started ? std::chrono::duration<double, std::micro>(elapsed).count() / runs : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? atoi(argv[1]) : 200;
    if (runs <= 0) {
        fprintf(stderr, "usage: %s [runs]\n", argv[0]);
        return 2;
    }
    char root[] = "/tmp/ping-bench-XXXXXX";
    const char* given = getenv("QUAYLINK_ROOT");
    const bool ownRoot = !given || !*given;
    if (ownRoot) {
        if (!mkdtemp(root)) {
            perror("mkdtemp");
            return 1;
        }
        setenv("QUAYLINK_ROOT", root, 1);
    }

    // One warm-up each, so both start from a filled page cache.
    MeanRunMicros({BOOKFERRY_PATH, "-ping"}, 1);
    MeanRunMicros({"/bin/true"}, 1);
    const double ping = MeanRunMicros({BOOKFERRY_PATH, "-ping"}, runs);
    const double bare = MeanRunMicros({"/bin/true"}, runs);
    if (ownRoot)
        rmdir(root);
    if (ping < 0 || bare < 0) {
        fprintf(stderr, "a program could not be started\n");
        return 1;
    }
    printf("bookferry -ping: %.0f us per run\n", ping);
    printf("/bin/true:       %.0f us per run\n", bare);
    printf("ratio:           %.2f\n", ping / bare);
    return 0;
}
