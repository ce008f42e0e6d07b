// shelfdesk's start-up time to the first painted frame of the home window, the time the settings
// panel takes to read the settings file za as it does on every opening, both with a saved za and
// with 200 MB of backticks in za, its resident memory after start-up, and the CPU time it and its
// children spend over an idle minute of the home view.
// Usage: shelfdesk_bench [starts] [idle seconds]
// Run it once offscreen (QT_QPA_PLATFORM=offscreen) and once under Xvfb (xvfb-run -a): the window
// is shown on whatever platform the environment gives. The device is a fresh demo folder.
//
// Start-up is timed on a probe: this program started again with "--probe", which builds the home
// window as shelfdesk's main does, prints the monotonic clock once the window's first paint has
// been handled, then times the panel's reading of za and prints its peak resident memory. Memory
// and CPU time after start-up are read from /proc for the real shelfdesk.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "conversion/setting.h"
#include "shell/home.h"

namespace {

qint64 monotonicNanos()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A memory figure of /proc/<process>/status ("VmRSS", "VmHWM") in MB; -1 when unknown.
double statusMegabytes(const QString& process, const QByteArray& field)
{
    QFile status(QString("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ":"))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// Prints the clock after the first paint of `window` has been handled, then the milliseconds its
// settings panel takes to read za, and the peak resident memory; then quits.
class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(QWidget* home) : window(home) { home->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(0, [this] {
                printf("first-frame %lld\n", static_cast<long long>(monotonicNanos()));
                const qint64 start = monotonicNanos();
                window->findChild<Setting*>()->get_set();
                printf("panel-read %.3f\n", static_cast<double>(monotonicNanos() - start) / 1e6);
                printf("peak-memory %.1f\n", statusMegabytes("self", "VmHWM"));
                fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget* window;
    bool seen = false;
};

int runProbe(int argc, char** argv)
{
    QApplication application(argc, argv);
    HOME* home = new HOME;
    FirstPaintProbe probe(home);
    home->show();
    const int result = application.exec();
    delete home;
    return result;
}

// What one start of the probe measured; negative figures on failure.
struct ProbeRun {
    double firstFrameMs = -1;  // from starting it to its first painted frame
    double panelReadMs = -1;   // the settings panel reading za
    double peakMegabytes = -1;
};

ProbeRun runProbe()
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 start = monotonicNanos();
    probe.start(QCoreApplication::applicationFilePath(), {"--probe"});
    ProbeRun run;
    if (!probe.waitForFinished(120000))
        return run;
    // bookferry's own lines share the probe's standard output.
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 2)
            continue;
        if (words[0] == "first-frame")
            run.firstFrameMs = static_cast<double>(words[1].toLongLong() - start) / 1e6;
        else if (words[0] == "panel-read")
            run.panelReadMs = words[1].toDouble();
        else if (words[0] == "peak-memory")
            run.peakMegabytes = words[1].toDouble();
    }
    return run;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Starts the probe `starts` times on the settings file given and prints the medians.
void measureStarts(const QString& workFolder, const QString& label, const QByteArray& za, int starts)
{
    QFile file(workFolder + "/za");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(za) != za.size()) {
        fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return;
    }
    file.close();
    QList<double> frames;
    QList<double> reads;
    QList<double> peaks;
    for (int i = 0; i < starts; ++i) {
        const ProbeRun run = runProbe();
        frames << run.firstFrameMs;
        reads << run.panelReadMs;
        peaks << run.peakMegabytes;
    }
    printf("%s: first painted frame after a median %.1f ms (%.1f-%.1f), the panel reads za in a median %.2f ms, "
           "peak resident %.1f MB, over %d starts\n",
           qPrintable(label), median(frames), *std::min_element(frames.begin(), frames.end()),
           *std::max_element(frames.begin(), frames.end()), median(reads), median(peaks), starts);
}

// A field of /proc/<pid>/stat, counted from 1 as in proc(5).
long long statField(qint64 pid, int field)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The command name may hold blanks; the fields after it start at field 3.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return field - 3 < fields.size() ? fields[field - 3].toLongLong() : -1;
}

// CPU seconds of a process and its children that have ended.
double cpuSeconds(qint64 pid)
{
    const long long ticks = statField(pid, 14) + statField(pid, 15) + statField(pid, 16) + statField(pid, 17);
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void makeDemoDevice(const QString& root)
{
    QDir().mkpath(root + "/Books/Purchases");
    QFile info(root + "/.device-info");
    if (info.open(QIODevice::WriteOnly))
        info.write("DeviceName=Bench iPhone\nDeviceClass=iPhone\nTotalCapacity=64000000000\nFreeSpace=30000000000\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--probe")
        return runProbe(argc, argv);

    QCoreApplication application(argc, argv);
    const int starts = argc > 1 ? atoi(argv[1]) : 10;
    const int idleSeconds = argc > 2 ? atoi(argv[2]) : 60;
    if (starts <= 0 || idleSeconds <= 0) {
        fprintf(stderr, "usage: %s [starts] [idle seconds]\n", argv[0]);
        return 2;
    }
    QTemporaryDir device;
    QTemporaryDir work;
    makeDemoDevice(device.path());
    qputenv("QUAYLINK_ROOT", device.path().toLocal8Bit());
    qputenv("SHELFDESK_TEMP", work.path().toLocal8Bit());
    printf("platform: %s\n",
           qEnvironmentVariable("QT_QPA_PLATFORM", "default (xcb when DISPLAY is set)").toUtf8().constData());

    measureStarts(work.path(), "saved settings in za",
                  "Sea Tales`Ingrid Tarnwik`12-18-2026`English`Charts`978-82-0000-000-1`Quay Press`Tides.`10`10`10`"
                  "10`10`10``-iglinks`#ffff00`#000000`12`/home/reader/cover.png`/home/reader/Books`originalColor`"
                  "originalFont`",
                  starts);
    measureStarts(work.path(), "200 MB of backticks in za", QByteArray(200 << 20, '`'), starts);
    QFile::remove(work.path() + "/za");

    QProcess shelfdesk;
    shelfdesk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    shelfdesk.setStandardOutputFile(QProcess::nullDevice());
    shelfdesk.start(SHELFDESK_PATH, {});
    if (!shelfdesk.waitForStarted()) {
        fprintf(stderr, "shelfdesk did not start\n");
        return 1;
    }
    const qint64 pid = shelfdesk.processId();
    QThread::sleep(3);
    printf("resident memory after start-up: %.1f MB\n", statusMegabytes(QString::number(pid), "VmRSS"));
    const double cpuBefore = cpuSeconds(pid);
    QThread::sleep(idleSeconds);
    const double cpuAfter = cpuSeconds(pid);
    printf("CPU time of shelfdesk and its children over %d s idle: %.2f s\n", idleSeconds, cpuAfter - cpuBefore);
    shelfdesk.terminate();
    shelfdesk.waitForFinished();
    return 0;
}
