// Lists a stand-in device holding 4,000 catalogued books (PDF files and ePub folders) with
// `bookferry -list -listepubsize -logfile`, as the transfer page does.
// Usage: book_list_bench [books] [runs]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plist/plist_xml_writer.h"
#include "tool_run.h"

int main(int argc, char** argv)
{
    const int books = argc > 1 ? atoi(argv[1]) : 4000;
    const int runs = argc > 2 ? atoi(argv[2]) : 5;
    if (books <= 0 || runs <= 0) {
        fprintf(stderr, "usage: %s [books] [runs]\n", argv[0]);
        return 2;
    }
    DeviceFixture device;
    PlistArray entries;
    for (int i = 0; i < books; ++i) {
        char identifier[17];
        snprintf(identifier, sizeof identifier, "%016X", i);
        // One book in four is an ePub folder of three files.
        const bool epub = i % 4 == 0;
        const std::string name = std::string(identifier) + (epub ? ".epub" : ".pdf");
        if (epub) {
            MakeFolders(device.devicePath("/Books/" + name + "/OEBPS"));
            WriteFileBytes(device.devicePath("/Books/" + name + "/mimetype"), "application/epub+zip");
            WriteFileBytes(device.devicePath("/Books/" + name + "/OEBPS/content.opf"), std::string(900, 'o'));
            WriteFileBytes(device.devicePath("/Books/" + name + "/OEBPS/chapter.xhtml"), std::string(5000, 'c'));
        } else {
            WriteFileBytes(device.devicePath("/Books/" + name), std::string(1000 + i, 'p'));
        }
        PlistDict entry;
        entry["Name"] = "Book number " + std::to_string(i);
        entry["Path"] = name;
        entry["Persistent ID"] = std::string(identifier);
        entry["PlaylistID"] = int64_t{0};
        entry["isSample"] = false;
        entries.push_back(entry);
    }
    PlistDict catalog;
    catalog["Books"] = entries;
    SavePlistXml(device.devicePath("/Books/Books.plist"), PlistValue(catalog));

    const std::string listFile = device.workDir() + "/book.txt";
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const ToolRun listed = device.Run({"-list", "-listepubsize", "-logfile", listFile});
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const std::string lines = ReadFileBytes(listFile);
        size_t count = 0;
        for (char c : lines)
            count += c == '\n';
        if (listed.exitCode != 0 || count != static_cast<size_t>(books)) {
            fprintf(stderr, "listed %zu of %d books\n%s", count, books, listed.output.c_str());
            return 1;
        }
    }
    printf("bookferry -list -listepubsize, %d books: %.3f s (best of %d)\n", books, best, runs);
    return 0;
}
