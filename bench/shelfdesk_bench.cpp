// shelfdesk's start-up time to the first painted frame of the home window, its resident memory
// after start-up, and the CPU time it and its children spend over an idle minute of the home view.
// Usage: shelfdesk_bench [starts] [idle seconds]
// Run it once offscreen (QT_QPA_PLATFORM=offscreen) and once under Xvfb (xvfb-run -a): the window
// is shown on whatever platform the environment gives. The device is a fresh demo folder.
//
// Start-up is timed on a probe: this program started again with "--probe", which builds the home
// window as shelfdesk's main does and prints the monotonic clock once the window's first paint
// has been handled. Memory and CPU time are read from /proc for the real shelfdesk.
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

#include "shell/home.h"

namespace {

qint64 monotonicNanos()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Prints the clock after the first paint of `window` has been handled, then quits.
class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(QWidget* window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(0, [] {
                printf("first-frame %lld\n", static_cast<long long>(monotonicNanos()));
                fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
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

// Milliseconds from starting the probe to its first painted frame; negative on failure.
double startToFirstFrame()
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 start = monotonicNanos();
    probe.start(QCoreApplication::applicationFilePath(), {"--probe"});
    if (!probe.waitForFinished(60000))
        return -1;
    // bookferry's own lines share the probe's standard output.
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        bool ok = false;
        const qint64 painted = line.startsWith("first-frame ") ? line.mid(12).toLongLong(&ok) : 0;
        if (ok)
            return static_cast<double>(painted - start) / 1e6;
    }
    return -1;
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

double residentMegabytes(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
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

    QList<double> times;
    for (int i = 0; i < starts; ++i)
        times << startToFirstFrame();
    std::sort(times.begin(), times.end());
    printf("start to first painted frame: median %.1f ms, min %.1f ms, max %.1f ms over %d starts\n",
           times[times.size() / 2], times.first(), times.last(), starts);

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
    printf("resident memory after start-up: %.1f MB\n", residentMegabytes(pid));
    const double cpuBefore = cpuSeconds(pid);
    QThread::sleep(idleSeconds);
    const double cpuAfter = cpuSeconds(pid);
    printf("CPU time of shelfdesk and its children over %d s idle: %.2f s\n", idleSeconds, cpuAfter - cpuBefore);
    shelfdesk.terminate();
    shelfdesk.waitForFinished();
    return 0;
}
