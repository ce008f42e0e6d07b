// foliomake's speed on large documents: a 2 MB HTML page and a 5 MB text against another
// foliomake (an earlier build, given on the command line), and a 217-page text PDF against
// pdftotext alone, which foliomake runs to read it. The sides alternate run by run, so that load
// from other work on the machine falls on both alike; the medians are compared.
// Usage: foliomake_bench [other foliomake] [runs]
#include <unistd.h>

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "child_process.h"

namespace {

const char* const kWords[] = {"harbour", "quay",  "ferry", "tide",  "lantern", "rope",    "gull",  "cargo",
                              "mooring", "pilot", "bow",   "stern", "wharf",   "capstan", "hold",  "café",
                              "größer",  "港口",  "anchor", "keel", "ledger",  "voyage",  "chart", "beacon"};

std::string Sentence(unsigned& seed, int words)
{
    std::string sentence;
    for (int i = 0; i < words; ++i) {
        seed = seed * 1103515245 + 12345;
        sentence += (i ? " " : "") + std::string(kWords[(seed >> 16) % (sizeof kWords / sizeof kWords[0])]);
    }
    return sentence + ".";
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Paragraphs separated by blank lines, about size bytes.
void MakeText(const std::string& path, size_t size)
{
    unsigned seed = 1;
    std::string text;
    while (text.size() < size)
        text += Sentence(seed, 40) + " " + Sentence(seed, 30) + "\n\n";
    Write(path, text);
}

// Sections as real pages have them: headings, paragraphs with links and emphasis, lists, tables
// with HTML 4 attributes, named anchors; about size bytes.
void MakeHtml(const std::string& path, size_t size)
{
    unsigned seed = 2;
    std::string html = "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Harbour</title></head><body>";
    for (int section = 0; html.size() < size; ++section) {
        const std::string id = std::to_string(section);
        html += "<h2><a name='s" + id + "'>Section " + id + "</a></h2>";
        html += "<p align=justify>" + Sentence(seed, 30) + " <a href='#s" + id + "'>back</a> <b>" +
                Sentence(seed, 5) + "</b> <i>" + Sentence(seed, 4) + "</i> <a href='https://example.org/" + id +
                "'>site</a></p>";
        html += "<ul><li>" + Sentence(seed, 6) + "<li>" + Sentence(seed, 8) + "</ul>";
        html += "<table border=1 cellpadding=2 width='90%'><tr><th>Ship<th>Cargo</tr><tr><td valign=top>" +
                Sentence(seed, 3) + "<td>" + Sentence(seed, 6) + "</tr></table>";
        html += "<p>" + Sentence(seed, 50) + "</p>";
    }
    Write(path, html + "</body></html>");
}

bool MakePdf(const std::string& path, int pages)
{
    QPdfWriter writer(QString::fromStdString(path));
    QPainter painter(&writer);
    painter.setFont(QFont("Liberation Sans", 10));
    unsigned seed = 3;
    const int lineHeight = writer.height() / 50;
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        for (int line = 0; line < 45; ++line)
            painter.drawText(0, (line + 1) * lineHeight, QString::fromStdString(Sentence(seed, 12)));
    }
    return painter.end();
}

using Command = std::vector<std::string>;

// Seconds of one run; negative when it failed.
double Run(const Command& command)
{
    const auto start = std::chrono::steady_clock::now();
    const ToolRun run = RunProgramCapture(command[0], Command(command.begin() + 1, command.end()));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run.exitCode == 0 ? seconds : -1;
}

// Runs both sides alternately and prints their medians; false when a run failed.
bool Compare(const char* what, const Command& ours, const char* theirName, const Command& theirs, int runs)
{
    std::vector<double> ourTimes, theirTimes;
    for (int i = 0; i < runs; ++i) {
        ourTimes.push_back(Run(ours));
        theirTimes.push_back(Run(theirs));
        if (ourTimes.back() < 0 || theirTimes.back() < 0) {
            fprintf(stderr, "%s: a run failed\n", what);
            return false;
        }
    }
    const double our = Median(ourTimes), their = Median(theirTimes);
    printf("%-28s foliomake %7.3f s   %s %7.3f s   ratio %.2f\n", what, our, theirName, their, our / their);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::string other = argc > 1 ? argv[1] : "";
    const int runs = argc > 2 ? atoi(argv[2]) : 7;
    const std::string folder = BenchTempFolder("foliomake-bench");
    if (runs <= 0 || folder.empty()) {
        fprintf(stderr, "usage: %s [other foliomake] [runs]\n", argv[0]);
        return 2;
    }
    MakeHtml(folder + "/page.html", 2 * 1024 * 1024);
    MakeText(folder + "/text.txt", 5 * 1024 * 1024);
    if (!MakePdf(folder + "/report.pdf", 217)) {
        fprintf(stderr, "cannot write the PDF\n");
        return 1;
    }
    printf("%d runs each, alternating; medians\n", runs);
    bool ran = true;
    if (!other.empty()) {
        for (const char* input : {"page.html", "text.txt"}) {
            const std::string path = folder + "/" + input;
            ran = ran && Compare(input, {FOLIOMAKE_PATH, path, folder + "/ours.epub"}, "other",
                                 {other, path, folder + "/theirs.epub"}, runs);
        }
    }
    ran = ran && Compare("report.pdf (217 pages)", {FOLIOMAKE_PATH, folder + "/report.pdf", folder + "/ours.epub"},
                         "pdftotext",
                         {PDFTOTEXT_PATH, "-q", "-enc", "UTF-8", folder + "/report.pdf", folder + "/report.txt"}, runs);
    for (const char* name : {"page.html", "text.txt", "report.pdf", "report.txt", "ours.epub", "theirs.epub"})
        unlink((folder + "/" + name).c_str());
    rmdir(folder.c_str());
    return ran ? 0 : 1;
}
