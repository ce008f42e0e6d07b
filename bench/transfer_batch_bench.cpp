// The transfer page's copy batches against bookferry run from a shell loop:
// 1. 100 PDFs of 1 MB copied to the device through the page, against the same 100
//    `bookferry -debug -putfile` runs from a shell loop; the two alternate round by round, each on
//    a fresh device, and the medians are compared. The page's chain should add no waiting.
// 2. One 200 MB PDF copied through the page to a device slowed to about 40 MB/s: the longest time
//    between two moves of the progress bar, and the longest stall of the event loop (a 10 ms
//    timer's late ticks) once the run has started (its start is blocking by design and is
//    reported apart).
// Usage: transfer_batch_bench [rounds] [files]   (offscreen or under Xvfb; bookferry beside it)
// The list runs the page starts after each batch print the device's books on standard output.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "common/program_files.h"
#include "transfer/transfer.h"

namespace {

constexpr int kBlockDelayMs = 100;

// A device folder the plug-in maps, made afresh.
class FreshDevice {
public:
    FreshDevice()
    {
        QDir(root.path()).mkpath("Books/Purchases");
        qputenv("QUAYLINK_ROOT", root.path().toLocal8Bit());
    }

private:
    QTemporaryDir root;
};

QStringList writeBooks(const QString& folder, int count, qint64 size)
{
    QStringList files;
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        files << QString("%1/Book %2.pdf").arg(folder).arg(i, 3, 10, QChar('0'));
        QFile file(files.last());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
    }
    return files;
}

// The files dropped on the page and all checked, as a user does it.
void listOnPage(Transfer& page, const QStringList& files)
{
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&page, &enter);
    QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&page, &drop);
    page.all_slot();
}

void waitForBatchEnd(const Transfer& page)
{
    while (page.batchRunning)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Seconds of a batch copying the files to a fresh device through the page.
double pageSeconds(const QStringList& files)
{
    FreshDevice device;
    Transfer page;
    page.pingTimer->stop();
    page.show();
    listOnPage(page, files);
    sync();
    QElapsedTimer clock;
    clock.start();
    page.pc_to_ios_start();
    waitForBatchEnd(page);
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// Seconds of the same runs from a shell loop on a fresh device.
double shellSeconds(const QStringList& files)
{
    FreshDevice device;
    QProcess loop;
    loop.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sync();
    QElapsedTimer clock;
    clock.start();
    loop.start("/bin/sh", QStringList{"-c", "for f; do \"$0\" -debug -putfile -pcfile \"$f\" >/dev/null; done",
                                      programFolder() + kBookferryProgram} +
                              files);
    loop.waitForFinished(-1);
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// Records when a watched label changes its size.
class ResizeTimes : public QObject {
public:
    ResizeTimes(QWidget* watched, const QElapsedTimer& started) : clock(started) { watched->installEventFilter(this); }
    std::vector<double> times;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        return false;
    }

private:
    const QElapsedTimer& clock;
};

void progressOfOneBigCopy(const QString& folder)
{
    const QStringList big = writeBooks(folder, 1, 200 * 1000 * 1000);
    // The plug-in waits after each 4 MiB block, as a device taking about 40 MB/s would.
    qputenv("QUAYLINK_DELAY_MS", QByteArray::number(kBlockDelayMs));
    FreshDevice device;
    Transfer page;
    page.pingTimer->stop();
    page.show();
    listOnPage(page, big);
    sync();
    QElapsedTimer clock;
    clock.start();
    ResizeTimes bar(page.findChild<QLabel*>("label_ratBar"), clock);
    page.pc_to_ios_start();
    const double startMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    double lastTick = startMs;
    double longestStall = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        longestStall = std::max(longestStall, now - lastTick - 10);
        lastTick = now;
    });
    ticks.start(10);
    waitForBatchEnd(page);
    const double endMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    double longestGap = 0;
    for (size_t i = 1; i < bar.times.size(); ++i)
        longestGap = std::max(longestGap, bar.times[i] - bar.times[i - 1]);
    qunsetenv("QUAYLINK_DELAY_MS");
    printf("200 MB through the page, %d ms a block: %.0f ms, %zu bar moves, longest gap between moves %.1f ms "
           "(goal <= 250), longest event-loop stall %.1f ms (goal <= 100), blocking run start %.1f ms\n",
           kBlockDelayMs, endMs, bar.times.size(), longestGap, longestStall, startMs);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? atoi(argv[1]) : 15;
    const int count = argc > 2 ? atoi(argv[2]) : 100;
    if (rounds <= 0 || count <= 0) {
        fprintf(stderr, "usage: %s [rounds] [files]\n", argv[0]);
        return 2;
    }
    QTemporaryDir work;
    QTemporaryDir computer;
    qputenv("SHELFDESK_TEMP", work.path().toLocal8Bit());
    const QStringList files = writeBooks(computer.path(), count, 1000 * 1000);
    if (files.isEmpty()) {
        fprintf(stderr, "cannot write the books\n");
        return 1;
    }

    // Load from other work drifts over minutes: each round's two sides run back to back, and the
    // rounds' ratios are what is compared.
    std::vector<double> page;
    std::vector<double> shell;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        shell.push_back(shellSeconds(files));
        page.push_back(pageSeconds(files));
        ratios.push_back(page.back() / shell.back());
        printf("round %d: shell loop %.3f s, page %.3f s\n", round + 1, shell.back(), page.back());
        fflush(stdout);
    }
    printf("%d PDFs of 1 MB: shell loop median %.3f s, page median %.3f s, median of the rounds' page / shell %.3f "
           "(goal <= 1.1)\n",
           count, Median(shell), Median(page), Median(ratios));
    progressOfOneBigCopy(computer.path());
    return 0;
}
