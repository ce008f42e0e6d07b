// Copies a 200 MB book to a stand-in device and back through bookferry, and the same file
// with cp, in the same run; prints both times and bookferry's speed as a share of cp's.
// Usage: book_copy_bench [megabytes] [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tool_run.h"

namespace {

double Seconds(const std::string& program, const std::vector<std::string>& arguments, const DeviceFixture* device)
{
    const auto start = std::chrono::steady_clock::now();
    const ToolRun run = device ? device->Run(arguments) : RunProgramCapture(program, arguments);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (run.exitCode != 0 || run.output.find("[ERROR]") != std::string::npos) {
        fprintf(stderr, "%s failed:\n%s%s", program.c_str(), run.output.c_str(), run.errors.c_str());
        exit(1);
    }
    return seconds;
}

std::string OnlyBook(const DeviceFixture& device)
{
    for (const std::string& name : FolderNames(device.devicePath("/Books")))
        if (name.size() == 20 && name.compare(16, 4, ".pdf") == 0)
            return "/Books/" + name;
    fprintf(stderr, "the book did not reach the device\n");
    exit(1);
}

}  // namespace

int main(int argc, char** argv)
{
    const long megabytes = argc > 1 ? atol(argv[1]) : 200;
    const int rounds = argc > 2 ? atoi(argv[2]) : 3;
    if (megabytes <= 0 || rounds <= 0) {
        fprintf(stderr, "usage: %s [megabytes] [rounds]\n", argv[0]);
        return 2;
    }
    TempFolder local;
    std::string bytes(static_cast<size_t>(megabytes) << 20, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::string book = local / "book.pdf";
    WriteFileBytes(book, bytes);

    double bestFerry = 1e9, bestCp = 1e9;
    for (int round = 0; round < rounds; ++round) {
        DeviceFixture device;
        const std::string back = local / "back.pdf";
        double ferry = Seconds("bookferry -putfile", {"-putfile", "-pcfile", book}, &device);
        ferry += Seconds("bookferry -getfile", {"-getfile", "-iosfile", OnlyBook(device), "-pcfile", back}, &device);
        if (ReadFileBytes(back) != bytes) {
            fprintf(stderr, "the book came back changed\n");
            return 1;
        }
        const std::string cpBack = local / "cp-back.pdf";
        double cp = Seconds("/bin/cp", {book, device.devicePath("/Books/cp.pdf")}, nullptr);
        cp += Seconds("/bin/cp", {device.devicePath("/Books/cp.pdf"), cpBack}, nullptr);
        remove(back.c_str());
        remove(cpBack.c_str());
        bestFerry = std::min(bestFerry, ferry);
        bestCp = std::min(bestCp, cp);
    }
    printf("%ld MB to the device and back, best of %d\n", megabytes, rounds);
    printf("bookferry: %.3f s (%.0f MB/s)\n", bestFerry, 2 * static_cast<double>(megabytes) / bestFerry);
    printf("cp:        %.3f s (%.0f MB/s)\n", bestCp, 2 * static_cast<double>(megabytes) / bestCp);
    printf("bookferry speed / cp speed: %.2f\n", bestCp / bestFerry);
    return 0;
}
