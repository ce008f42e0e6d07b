// Copies a book of 200 MB and one of 1 GiB to a stand-in device and back through bookferry, and
// the same files with cp; each direction is timed on its own, bookferry and cp taking turns,
// and bookferry's speed is given as a share of cp's (medians).
// Usage: book_copy_bench [rounds] [megabytes ...]   (default: 5 rounds of 200 and 1024 MiB)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "timed_run.h"
#include "tool_run.h"

namespace {

constexpr size_t kChunk = 8 << 20;

// The bytes at an offset of every book this benchmark writes.
void FillChunk(std::string& chunk, size_t offset)
{
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<char>(((offset + i) * 2654435761u) >> 13);
}

void WriteBook(const std::string& path, size_t bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string chunk(kChunk, '\0');
    for (size_t offset = 0; offset < bytes && out; offset += kChunk) {
        FillChunk(chunk, offset);
        out.write(chunk.data(), static_cast<std::streamsize>(std::min(kChunk, bytes - offset)));
    }
    if (!out) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        exit(1);
    }
}

bool SameBytes(const std::string& a, const std::string& b)
{
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    std::string left(kChunk, '\0'), right(kChunk, '\0');
    while (first && second) {
        first.read(left.data(), kChunk);
        second.read(right.data(), kChunk);
        if (first.gcount() != second.gcount() || left.compare(0, first.gcount(), right, 0, second.gcount()) != 0)
            return false;
    }
    return first.eof() && second.eof();
}

std::string OnlyBook(const DeviceFixture& device)
{
    for (const std::string& name : FolderNames(device.devicePath("/Books")))
        if (name.size() == 20 && name.compare(16, 4, ".pdf") == 0)
            return "/Books/" + name;
    fprintf(stderr, "the book did not reach the device\n");
    exit(1);
}

struct Direction {
    std::vector<double> ferry, cp;
    void Print(const char* name, long megabytes) const
    {
        const double ferryMedian = Median(ferry), cpMedian = Median(cp);
        printf("%-18s bookferry %7.3f s (%5.0f MiB/s)   cp %7.3f s (%5.0f MiB/s)   speed / cp speed: %.2f\n", name,
               ferryMedian, static_cast<double>(megabytes) / ferryMedian, cpMedian,
               static_cast<double>(megabytes) / cpMedian, cpMedian / ferryMedian);
    }
};

void BenchSize(long megabytes, int rounds)
{
    TempFolder local;
    const std::string book = local / "book.pdf";
    WriteBook(book, static_cast<size_t>(megabytes) << 20);
    const std::string back = local / "back.pdf";
    const std::string cpBack = local / "cp-back.pdf";
    DeviceFixture device;
    const std::string cpOnDevice = device.devicePath("/Books/cp.pdf");

    Direction toDevice, fromDevice;
    for (int round = 0; round < rounds; ++round) {
        // Which side goes first changes from round to round, so that neither always meets the
        // page cache as the other left it.
        const bool ferryFirst = round % 2 == 0;
        for (bool ferry : {ferryFirst, !ferryFirst}) {
            if (ferry)
                toDevice.ferry.push_back(TimedRun("bookferry -putfile", "", {"-putfile", "-pcfile", book}, &device));
            else
                toDevice.cp.push_back(TimedRun("cp to the device", "/bin/cp", {book, cpOnDevice}, nullptr));
        }
        const std::string onDevice = OnlyBook(device);
        for (bool ferry : {ferryFirst, !ferryFirst}) {
            if (ferry)
                fromDevice.ferry.push_back(
                    TimedRun("bookferry -getfile", "", {"-getfile", "-iosfile", onDevice, "-pcfile", back}, &device));
            else
                fromDevice.cp.push_back(TimedRun("cp from the device", "/bin/cp", {cpOnDevice, cpBack}, nullptr));
        }
        if (!SameBytes(back, book)) {
            fprintf(stderr, "the book came back changed\n");
            exit(1);
        }
        for (const std::string& path : {device.devicePath(onDevice), cpOnDevice, back, cpBack})
            remove(path.c_str());
    }
    printf("%ld MiB, %d rounds, medians\n", megabytes, rounds);
    toDevice.Print("to the device", megabytes);
    fromDevice.Print("from the device", megabytes);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? atoi(argv[1]) : 5;
    std::vector<long> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(atol(argv[i]));
    if (sizes.empty())
        sizes = {200, 1024};
    for (long megabytes : sizes) {
        if (megabytes <= 0 || rounds <= 0) {
            fprintf(stderr, "usage: %s [rounds] [megabytes ...]\n", argv[0]);
            return 2;
        }
    }
    for (long megabytes : sizes)
        BenchSize(megabytes, rounds);
    return 0;
}
