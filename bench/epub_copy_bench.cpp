// Uploads an ePub of 2,000 small files to a stand-in device with bookferry, against doing the
// same by hand: `7z x` into a folder, then `cp -r` of that folder to the device; and copies it
// back, against `cp -r` of the book folder and `7z a` of the copy. The two take turns; the
// medians are compared.
// Usage: epub_copy_bench [rounds] [files]   (default: 7 rounds, 2000 files)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "timed_run.h"
#include "tool_run.h"

namespace {

// An ePub as a converter writes one: the mimetype, the container, the package file, and chapters,
// pictures and style sheets of a few kilobytes in a handful of folders.
std::string MakeEpub(const TempFolder& local, int files)
{
    const std::string tree = local / "tree";
    MakeFolders(tree + "/META-INF");
    WriteFileBytes(tree + "/mimetype", "application/epub+zip");
    WriteFileBytes(tree + "/META-INF/container.xml", std::string(250, 'c'));
    for (int i = 0; i < files - 2; ++i) {
        const std::string folder = tree + "/OEBPS/part" + std::to_string(i % 8);
        if (i < 8)
            MakeFolders(folder);
        std::string bytes(1000 + (i * 7919) % 6000, '\0');
        for (size_t j = 0; j < bytes.size(); ++j)
            bytes[j] = static_cast<char>('a' + (i + j * 31) % 26);
        WriteFileBytes(folder + "/file" + std::to_string(i) + ".xhtml", bytes);
    }
    const std::string epub = local / "book.epub";
    TimedRun("7z a", ProgramFolder() + "/7z", {"a", "-tzip", "-mx=1", epub, tree + "/*"}, nullptr);
    std::filesystem::remove_all(tree);
    return epub;
}

std::string OnlyBook(const DeviceFixture& device)
{
    for (const std::string& name : FolderNames(device.devicePath("/Books")))
        if (name.size() == 21 && name.compare(16, 5, ".epub") == 0)
            return device.devicePath("/Books/" + name);
    fprintf(stderr, "the book did not reach the device\n");
    exit(1);
}

size_t FileCount(const std::string& folder)
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        count += entry.is_regular_file();
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? atoi(argv[1]) : 7;
    const int files = argc > 2 ? atoi(argv[2]) : 2000;
    if (rounds <= 0 || files < 3) {
        fprintf(stderr, "usage: %s [rounds] [files]\n", argv[0]);
        return 2;
    }
    TempFolder local;
    const std::string epub = MakeEpub(local, files);
    DeviceFixture device;
    const std::string unpacked = local / "unpacked";
    const std::string byHandOnDevice = device.devicePath("/Books/by-hand.epub");

    const std::string back = local / "back.epub";
    const std::string copiedBack = local / "copied-back";
    std::vector<double> ferry, byHand, ferryBack, byHandBack;
    for (int round = 0; round < rounds; ++round) {
        // Which side goes first changes from round to round, so that neither always meets the
        // page cache as the other left it.
        const bool ferryFirst = round % 2 == 0;
        for (bool ferrySide : {ferryFirst, !ferryFirst}) {
            if (ferrySide) {
                ferry.push_back(TimedRun("bookferry -putfile", "", {"-putfile", "-pcfile", epub}, &device));
                continue;
            }
            double seconds =
                TimedRun("7z x", ProgramFolder() + "/7z", {"x", "-y", "-spd", "-o" + unpacked, epub}, nullptr);
            seconds += TimedRun("cp -r", "/bin/cp", {"-r", unpacked, byHandOnDevice}, nullptr);
            byHand.push_back(seconds);
        }
        const std::string book = OnlyBook(device);
        if (FileCount(book) != static_cast<size_t>(files) || FileCount(byHandOnDevice) != static_cast<size_t>(files)) {
            fprintf(stderr, "a copy of the book is not whole\n");
            return 1;
        }
        const std::string devicePath = "/Books/" + std::filesystem::path(book).filename().string();
        for (bool ferrySide : {ferryFirst, !ferryFirst}) {
            if (ferrySide) {
                ferryBack.push_back(TimedRun("bookferry -getfile", "",
                                             {"-getfile", "-iosfile", devicePath, "-pcfile", back}, &device));
                continue;
            }
            double seconds = TimedRun("cp -r", "/bin/cp", {"-r", book, copiedBack}, nullptr);
            seconds += TimedRun("7z a", ProgramFolder() + "/7z", {"a", "-tzip", copiedBack + ".epub", copiedBack + "/*"},
                                nullptr);
            byHandBack.push_back(seconds);
        }
        for (const std::string& path : {book, byHandOnDevice, unpacked, back, copiedBack, copiedBack + ".epub"})
            std::filesystem::remove_all(path);
    }
    const double ferryMedian = Median(ferry), byHandMedian = Median(byHand);
    const double ferryBackMedian = Median(ferryBack), byHandBackMedian = Median(byHandBack);
    printf("ePub of %d files, %d rounds, medians\n", files, rounds);
    printf("bookferry -putfile: %.3f s\n", ferryMedian);
    printf("7z x + cp -r:       %.3f s\n", byHandMedian);
    printf("bookferry / by hand: %.2f\n", ferryMedian / byHandMedian);
    printf("bookferry -getfile: %.3f s\n", ferryBackMedian);
    printf("cp -r + 7z a:       %.3f s\n", byHandBackMedian);
    printf("bookferry / by hand: %.2f\n", ferryBackMedian / byHandBackMedian);
    return 0;
}
