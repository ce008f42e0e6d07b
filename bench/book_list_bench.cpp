// Listing the books of a stand-in device as the transfer page does.
//
//     book_list_bench [runs] [bookferry]
//
// 4,000 catalogued books, 2,000 of them ePub folders of 20 files, listed with
// `bookferry -list -listepubsize -logfile` against `find` printing the size of every file below
// the same folder; then `bookferry -list` of 100,000 books. A second bookferry (a build from
// before a change, with its plug-in beside it) is timed in the same turns for a before/after
// ratio. Medians of runs taken in turn.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "plist/plist_xml_writer.h"
#include "tool_run.h"

namespace {

// Book number i: an ePub folder of 20 files when epub, else a PDF file; its catalogue entry.
PlistDict MakeBook(const DeviceFixture& device, int i, bool epub)
{
    char identifier[17];
    std::snprintf(identifier, sizeof identifier, "%016X", i);
    const std::string name = std::string(identifier) + (epub ? ".epub" : ".pdf");
    if (epub) {
        const std::string folder = device.devicePath("/Books/" + name);
        MakeFolders(folder + "/OEBPS");
        WriteFileBytes(folder + "/mimetype", "application/epub+zip");
        WriteFileBytes(folder + "/OEBPS/content.opf", std::string(900, 'o'));
        for (int chapter = 0; chapter < 18; ++chapter)
            WriteFileBytes(folder + "/OEBPS/chapter" + std::to_string(chapter) + ".xhtml",
                           std::string(static_cast<size_t>(2000 + chapter), 'c'));
    } else {
        WriteFileBytes(device.devicePath("/Books/" + name), std::string(static_cast<size_t>(100 + i % 1000), 'p'));
    }
    PlistDict entry;
    entry["Name"] = "Book number " + std::to_string(i) + " \xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x93\x9A";
    entry["Path"] = name;
    entry["Persistent ID"] = std::string(identifier);
    entry["PlaylistID"] = int64_t{0};
    entry["isSample"] = false;
    return entry;
}

void MakeDevice(const DeviceFixture& device, int books, int epubs)
{
    PlistArray entries;
    entries.reserve(static_cast<size_t>(books));
    for (int i = 0; i < books; ++i)
        entries.push_back(MakeBook(device, i, i < epubs));
    PlistDict catalog;
    catalog["Books"] = std::move(entries);
    SavePlistXml(device.devicePath("/Books/Books.plist"), PlistValue(catalog));
}

// Runs bookferry (the built one when program is "") and gives its time; throws unless it listed
// the books.
double TimeList(const DeviceFixture& device, const std::string& program, const std::vector<std::string>& arguments,
                int books)
{
    const auto start = std::chrono::steady_clock::now();
    const ToolRun run =
        program.empty()
            ? device.Run(arguments)
            : RunProgramCapture(program, arguments, {{"QUAYLINK_ROOT", device.root()}, {"TMPDIR", device.tempDir()}},
                                device.workDir());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Book lines begin with the identifier; the status line does not.
    size_t lines = run.output.compare(0, 2, "[0") == 0;
    for (size_t at = run.output.find("\n[0"); at != std::string::npos; at = run.output.find("\n[0", at + 1))
        ++lines;
    if (run.exitCode != 0 || lines != static_cast<size_t>(books))
        throw std::runtime_error("listed " + std::to_string(lines) + " of " + std::to_string(books) + " books\n" +
                                 run.output.substr(0, 2000) + run.errors);
    return seconds;
}

void Line(const char* what, const std::vector<double>& times)
{
    std::printf("  %-40s %8.4f s\n", what, Median(times));
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
    const std::string baseline = argc > 2 ? argv[2] : "";
    if (runs <= 0) {
        std::fprintf(stderr, "usage: %s [runs] [bookferry]\n", argv[0]);
        return 2;
    }
    {
        DeviceFixture device;
        MakeDevice(device, 4000, 2000);
        const std::vector<std::string> list = {"-list", "-listepubsize", "-logfile", device.workDir() + "/book.txt"};
        std::vector<double> tool, find, before;
        for (int i = 0; i < runs; ++i) {
            tool.push_back(TimeList(device, "", list, 4000));
            const auto start = std::chrono::steady_clock::now();
            const ToolRun found = RunProgramCapture(FIND_PATH, {device.devicePath("/Books"), "-printf", "%s\\t%p\\n"});
            find.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (found.exitCode != 0)
                throw std::runtime_error("find failed: " + found.errors);
            if (!baseline.empty())
                before.push_back(TimeList(device, baseline, list, 4000));
        }
        std::printf("4,000 books (2,000 ePub folders of 20 files), medians of %d runs:\n", runs);
        Line("bookferry -list -listepubsize -logfile", tool);
        Line("find -printf size and path", find);
        std::printf("  bookferry / find: %.2f\n", Median(tool) / Median(find));
        if (!baseline.empty()) {
            Line("bookferry before", before);
            std::printf("  before / after: %.2f\n", Median(before) / Median(tool));
        }
    }
    {
        DeviceFixture device;
        MakeDevice(device, 100000, 0);
        std::vector<double> tool, before;
        for (int i = 0; i < runs; ++i) {
            tool.push_back(TimeList(device, "", {"-list"}, 100000));
            if (!baseline.empty())
                before.push_back(TimeList(device, baseline, {"-list"}, 100000));
        }
        std::printf("100,000 books, medians of %d runs:\n", runs);
        Line("bookferry -list", tool);
        if (!baseline.empty()) {
            Line("bookferry before", before);
            std::printf("  before / after: %.2f\n", Median(before) / Median(tool));
        }
    }
    return 0;
}
