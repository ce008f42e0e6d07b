// The conversion page at work: a batch of small documents through the page against the same
// foliomake runs from a shell loop (one book each, and merged), the longest stall of the page's
// event loop during a batch, and the page with 1,024 listed documents: restoring them, scrolling
// through them and redrawing at each step.
// Usage: conversion_bench [documents] [rounds]
// Run it offscreen (QT_QPA_PLATFORM=offscreen) or under Xvfb. It finds foliomake and the pictures
// beside itself, as shelfdesk does; its working and document folders are temporary.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_support.h"
#include "conversion/input_list_file.h"
#include "conversion/toepub.h"

namespace {

// Every run the page starts: its program and arguments.
struct Run {
    QString program;
    QStringList arguments;
};

// The longest gap between two turns of the event loop while it lives, in milliseconds.
class StallWatch : public QObject {
public:
    StallWatch()
    {
        connect(&tick, &QTimer::timeout, this, [this] {
            longest = std::max(longest, clock.restart());
        });
        tick.start(2);
        clock.start();
    }
    // Forgets the gap under way: the blocking start of a batch's first run.
    void restart() { clock.restart(); }
    qint64 longest = 0;

private:
    QTimer tick;
    QElapsedTimer clock;
};

void writeDocuments(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile file(QString("%1/doc%2.txt").arg(folder).arg(i, 4, 10, QChar('0')));
        file.open(QIODevice::WriteOnly);
        for (int paragraph = 0; paragraph < 6; ++paragraph)
            file.write(QByteArray("A small paragraph of a small document, written for the benchmark. ").repeated(4) +
                       "\n\n");
    }
}

QStringList documentsIn(const QString& folder)
{
    QStringList paths;
    for (const QString& name : QDir(folder).entryList({"*.txt"}, QDir::Files, QDir::Name))
        paths << folder + "/" + name;
    return paths;
}

void emptyFolder(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}

QString shellQuoted(QString text)
{
    return "'" + text.replace("'", "'\\''") + "'";
}

// Runs the page's batch to its end; returns its seconds and notes the runs it started.
double pageBatch(ToePub& page, bool merging, std::vector<Run>& runs, StallWatch* stalls)
{
    runs.clear();
    QEventLoop loop;
    const QMetaObject::Connection started =
        QObject::connect(page.converterProcess, &QProcess::started, [&page, &runs] {
            runs.push_back({page.converterProcess->program(), page.converterProcess->arguments()});
        });
    // Connected after the page's own handler, so it sees what that handler left.
    const QMetaObject::Connection finished = QObject::connect(page.converterProcess, &QProcess::finished, [&] {
        if (page.idle && !page.mergeStepRunning && page.converterProcess->state() == QProcess::NotRunning)
            loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    if (merging)
        page.merge();
    else
        page.build();
    if (stalls != nullptr)
        stalls->restart();
    loop.exec();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    QObject::disconnect(started);
    QObject::disconnect(finished);
    return seconds;
}

// The same runs one after the other from a shell loop; returns its seconds.
double shellLoop(const std::vector<Run>& runs, const QString& scriptPath)
{
    QFile script(scriptPath);
    script.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const Run& run : runs) {
        QStringList words{shellQuoted(run.program)};
        for (const QString& argument : run.arguments)
            words << shellQuoted(argument);
        script.write((words.join(' ') + " >/dev/null 2>&1\n").toUtf8());
    }
    script.close();
    QElapsedTimer clock;
    clock.start();
    QProcess::execute("/bin/sh", {scriptPath});
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

void compareWithTheShell(ToePub& page, const QString& output, const QString& work, const QString& scriptPath,
                         int rounds, bool merging)
{
    std::vector<double> pageTimes, shellTimes, ratios;
    std::vector<Run> runs;
    // The page and the shell take turns, so that a busy moment of the machine falls on both.
    for (int round = 0; round < rounds; ++round) {
        emptyFolder(output);
        pageTimes.push_back(pageBatch(page, merging, runs, nullptr));
        emptyFolder(output);
        emptyFolder(work);
        shellTimes.push_back(shellLoop(runs, scriptPath));
        ratios.push_back(pageTimes.back() / shellTimes.back());
    }
    // The stalls on a batch of its own: the watch's ticks would weigh on the timing.
    emptyFolder(output);
    StallWatch stalls;
    pageBatch(page, merging, runs, &stalls);
    printf("%-10s %zu runs: page %.3f s, shell loop %.3f s, ratio %.3f (median of %d; range %.3f-%.3f); "
           "longest event-loop stall %lld ms\n",
           merging ? "merge" : "per file", runs.size(), Median(pageTimes), Median(shellTimes), Median(ratios), rounds,
           *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
           static_cast<long long>(stalls.longest));
}

void manyDocuments(const QString& folder, const QString& work)
{
    writeDocuments(folder, kInputCapacity);
    writeInputListFile(work + "/file", documentsIn(folder));
    QElapsedTimer clock;
    clock.start();
    ToePub page;
    page.show();
    QCoreApplication::processEvents();
    const double startMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // A window the display has not exposed yet draws nothing.
    for (int wait = 0; wait < 500 && !page.windowHandle()->isExposed(); ++wait) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }

    QScrollBar* scrollBar = page.findChild<QTableWidget*>()->verticalScrollBar();
    std::vector<double> steps;
    for (int value = 0; value <= scrollBar->maximum(); value += 7) {
        clock.restart();
        scrollBar->setValue(value);
        page.repaint();
        QCoreApplication::processEvents();
        steps.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    clock.restart();
    page.setFileTable();
    page.repaint();
    const double rebuildMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    printf("1,024 documents: the page restores and shows them in %.1f ms; %zu scroll steps with a redraw, "
           "median %.2f ms, longest %.2f ms; a rebuild of the table and a redraw %.1f ms\n",
           startMs, steps.size(), Median(steps), *std::max_element(steps.begin(), steps.end()), rebuildMs);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int documents = argc > 1 ? atoi(argv[1]) : 50;
    const int rounds = argc > 2 ? atoi(argv[2]) : 5;

    QTemporaryDir work, inputs, output, many;
    qputenv("SHELFDESK_TEMP", work.path().toLocal8Bit());
    writeDocuments(inputs.path(), documents);
    writeInputListFile(work.filePath("file"), documentsIn(inputs.path()));
    {
        ToePub page;
        page.show();
        page.findChild<QLineEdit*>("lineEdit_output")->setText(output.path());
        const QString script = work.filePath("loop.sh");
        compareWithTheShell(page, output.path(), work.filePath("temp"), script, rounds, false);
        compareWithTheShell(page, output.path(), work.filePath("temp"), script, rounds, true);
    }
    manyDocuments(many.path(), work.path());
    return 0;
}
