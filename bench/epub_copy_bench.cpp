// Copies two ePubs to a stand-in device with bookferry and back, against doing the same by hand:
// to the device, `7z x` into a folder, then `cp -r` of that folder to the device; back, `cp -r`
// of the book folder, then `7z a -tzip` of the copy. One book holds 2,000 small files of text,
// as a converter writes them; the other 95 pictures of 2 MiB that no compression shrinks, as
// JPEG's. In each round the two sides take turns; bookferry's time is given as a ratio to the
// shell commands' (medians), with the spread of the two sides' ratio round by round.
// Usage: epub_copy_bench [rounds] [text files]   (default: 7 rounds, 2000 files)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "timed_run.h"
#include "tool_run.h"

namespace {

void WriteContainer(const std::string& tree)
{
    MakeFolders(tree + "/META-INF");
    WriteFileBytes(tree + "/mimetype", "application/epub+zip");
    WriteFileBytes(tree + "/META-INF/container.xml", std::string(250, 'c'));
}

// The mimetype, the container, and chapters, pictures and style sheets of a few kilobytes in a
// handful of folders.
void WriteTextBook(const std::string& tree, int files)
{
    WriteContainer(tree);
    for (int i = 0; i < files - 2; ++i) {
        const std::string folder = tree + "/OEBPS/part" + std::to_string(i % 8);
        if (i < 8)
            MakeFolders(folder);
        std::string bytes(1000 + (i * 7919) % 6000, '\0');
        for (size_t j = 0; j < bytes.size(); ++j)
            bytes[j] = static_cast<char>('a' + (i + j * 31) % 26);
        WriteFileBytes(folder + "/file" + std::to_string(i) + ".xhtml", bytes);
    }
}

void WritePictureBook(const std::string& tree)
{
    WriteContainer(tree);
    MakeFolders(tree + "/OEBPS/images");
    WriteFileBytes(tree + "/OEBPS/chapter.xhtml", std::string(20000, 't'));
    std::mt19937_64 random(1);
    for (int i = 0; i < 95; ++i) {
        std::string picture(2 << 20, '\0');
        for (size_t j = 0; j + 8 <= picture.size(); j += 8) {
            const unsigned long long value = random();
            picture.replace(j, 8, reinterpret_cast<const char*>(&value), 8);
        }
        WriteFileBytes(tree + "/OEBPS/images/picture" + std::to_string(i) + ".jpg", picture);
    }
}

// The book written by `write` into a folder, zipped with 7-Zip as a converter would.
std::string MakeEpub(const TempFolder& local, const std::string& name,
                     const std::function<void(const std::string&)>& write)
{
    const std::string tree = local / (name + "-tree");
    write(tree);
    const std::string epub = local / (name + ".epub");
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

// The medians, their ratio, and how the ratio of the two sides of one round spread over the rounds.
void PrintRatio(const char* ferryName, const std::vector<double>& ferry, const char* byHandName,
                const std::vector<double>& byHand)
{
    const double ferryMedian = Median(ferry), byHandMedian = Median(byHand);
    printf("  %-20s %.3f s\n  %-20s %.3f s\n  bookferry / by hand: %.2f\n", ferryName, ferryMedian, byHandName,
           byHandMedian, ferryMedian / byHandMedian);
    std::vector<double> ratios;
    for (size_t i = 0; i < ferry.size() && i < byHand.size(); ++i)
        ratios.push_back(ferry[i] / byHand[i]);
    printf("  round by round:      lowest %.2f, quartiles %.2f to %.2f, highest %.2f\n", Quantile(ratios, 0),
           Quantile(ratios, 0.25), Quantile(ratios, 0.75), Quantile(ratios, 1));
}

void BenchBook(const std::string& what, const std::string& epub, size_t files, int rounds, const TempFolder& local)
{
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
        if (FileCount(book) != files || FileCount(byHandOnDevice) != files) {
            fprintf(stderr, "a copy of the book is not whole\n");
            exit(1);
        }
        const std::string devicePath = "/Books/" + std::filesystem::path(book).filename().string();
        for (bool ferrySide : {ferryFirst, !ferryFirst}) {
            if (ferrySide) {
                ferryBack.push_back(
                    TimedRun("bookferry -getfile", "", {"-getfile", "-iosfile", devicePath, "-pcfile", back}, &device));
                continue;
            }
            double seconds = TimedRun("cp -r", "/bin/cp", {"-r", book, copiedBack}, nullptr);
            seconds += TimedRun("7z a", ProgramFolder() + "/7z",
                                {"a", "-tzip", copiedBack + ".epub", copiedBack + "/*"}, nullptr);
            byHandBack.push_back(seconds);
        }
        for (const std::string& path : {book, byHandOnDevice, unpacked, back, copiedBack, copiedBack + ".epub"})
            std::filesystem::remove_all(path);
    }
    printf("%s, %d rounds, medians\n", what.c_str(), rounds);
    PrintRatio("bookferry -putfile:", ferry, "7z x + cp -r:", byHand);
    PrintRatio("bookferry -getfile:", ferryBack, "cp -r + 7z a -tzip:", byHandBack);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? atoi(argv[1]) : 7;
    const int files = argc > 2 ? atoi(argv[2]) : 2000;
    if (rounds <= 0 || files < 3) {
        fprintf(stderr, "usage: %s [rounds] [text files]\n", argv[0]);
        return 2;
    }
    TempFolder local;
    const std::string text = MakeEpub(local, "text", [files](const std::string& tree) { WriteTextBook(tree, files); });
    BenchBook("ePub of " + std::to_string(files) + " text files", text, static_cast<size_t>(files), rounds, local);
    const std::string pictures = MakeEpub(local, "pictures", WritePictureBook);
    BenchBook("ePub of 95 pictures of 2 MiB", pictures, 98, rounds, local);
    return 0;
}
