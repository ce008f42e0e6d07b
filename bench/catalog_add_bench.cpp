// Adding a book to a 100,000-book XML catalogue: `bookferry -putfile` on a stand-in device
// against Python's plistlib loading, adding to and writing the same catalogue.
//
//     catalog_add_bench [runs] [bookferry]
//
// The two are timed in turn, each run from the same catalogue bytes; medians are compared. A
// second bookferry (a build from before a change, with its plug-in beside it) is timed in the
// same turns, for a before/after ratio.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"
#include "plist/plist_xml_writer.h"
#include "sample_book_entry.h"
#include "tool_run.h"

namespace {

const int kBooks = 100000;

const char kPythonAdd[] = R"(import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    catalogue = plistlib.load(f)
catalogue['Books'].append({'Name': 'New Book', 'Path': '0123456789ABCDEF.pdf',
                           'Persistent ID': '0123456789ABCDEF', 'PlaylistID': 0, 'isSample': False})
with open(sys.argv[2], 'wb') as f:
    plistlib.dump(catalogue, f, fmt=plistlib.FMT_XML)
)";

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    const std::string baseline = argc > 2 ? argv[2] : "";
    if (runs <= 0) {
        std::fprintf(stderr, "usage: %s [runs] [bookferry]\n", argv[0]);
        return 2;
    }
    DeviceFixture device;
    const PlistDict catalogue = SampleCatalogue(kBooks);
    const std::string original = device.workDir() + "/original.plist";
    SavePlistXml(original, catalogue);
    const std::string bytes = ReadFileBytes(original);
    const std::string catalogPath = device.devicePath("/Books/Books.plist");
    WriteFileBytes(device.workDir() + "/book.pdf", "%PDF-1.4 a small book\n");
    const std::string script = device.workDir() + "/add.py";
    WriteFileBytes(script, kPythonAdd);

    std::vector<double> tool, python, before;
    auto timeTool = [&](const std::string& program, std::vector<double>& times) {
        WriteFileBytes(catalogPath, bytes);
        const auto start = std::chrono::steady_clock::now();
        const ToolRun run =
            program.empty()
                ? device.Run({"-putfile", "-pcfile", "book.pdf"})
                : RunProgramCapture(program, {"-putfile", "-pcfile", "book.pdf"},
                                    {{"QUAYLINK_ROOT", device.root()}, {"TMPDIR", device.tempDir()}}, device.workDir());
        times.push_back(Seconds(start));
        if (run.exitCode != 0 || ReadFileBytes(catalogPath).size() <= bytes.size())
            throw std::runtime_error("bookferry did not add the book: " + run.output + run.errors);
    };
    for (int i = 0; i < runs; ++i) {
        timeTool("", tool);
        const auto start = std::chrono::steady_clock::now();
        const ToolRun run = RunProgramCapture(PYTHON3_PATH, {script, original, device.workDir() + "/python.plist"});
        python.push_back(Seconds(start));
        if (run.exitCode != 0)
            throw std::runtime_error("python3 failed: " + run.errors);
        if (!baseline.empty())
            timeTool(baseline, before);
    }
    std::printf("catalogue of %d books, %.1f MB, medians of %d runs\n", kBooks, static_cast<double>(bytes.size()) / 1e6,
                runs);
    std::printf("bookferry -putfile          %8.3f s\n", Median(tool));
    std::printf("python3 plistlib add        %8.3f s   (%.2fx bookferry)\n", Median(python),
                Median(python) / Median(tool));
    if (!baseline.empty())
        std::printf("bookferry before            %8.3f s   (%.2fx bookferry)\n", Median(before),
                    Median(before) / Median(tool));
    return 0;
}
