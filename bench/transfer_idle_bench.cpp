// The CPU time shelfdesk itself spends on its transfer page with a device connected and nothing
// to do: the home window is built as shelfdesk's main builds it, the transfer tile clicked, the
// first check and list let end, then this process's own CPU time (its children, the -ping runs,
// not counted) and its voluntary context switches are read over the idle time.
// Usage: transfer_idle_bench [idle seconds]   (offscreen or under Xvfb; bookferry beside it)
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

#include "shell/home.h"

namespace {

struct Usage {
    double cpuSeconds;
    long switches;
};

Usage ownUsage()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](timeval time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_nvcsw};
}

void runEventsFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void click(QWidget* window, QPoint point)
{
    QMouseEvent press(QEvent::MouseButtonPress, point, window->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, window->mapToGlobal(point), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(window, &release);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int idleSeconds = argc > 1 ? atoi(argv[1]) : 60;
    if (idleSeconds <= 0) {
        fprintf(stderr, "usage: %s [idle seconds]\n", argv[0]);
        return 2;
    }
    QTemporaryDir device;
    QTemporaryDir work;
    QDir(device.path()).mkpath("Books/Purchases");
    qputenv("QUAYLINK_ROOT", device.path().toLocal8Bit());
    qputenv("SHELFDESK_TEMP", work.path().toLocal8Bit());

    HOME* home = new HOME;
    home->show();
    runEventsFor(1000);
    click(home, home->findChild<QLabel*>("label_transfer")->geometry().center());
    // The check the page starts on entry, its list run and the device query end in this time.
    runEventsFor(7000);

    const Usage before = ownUsage();
    runEventsFor(idleSeconds * 1000);
    const Usage after = ownUsage();
    const double perMinute = 60.0 / idleSeconds;
    printf("platform %s: idle transfer page with a device, own CPU %.3f s a minute (goal <= 0.05), "
           "%.0f voluntary context switches a second\n",
           qPrintable(QGuiApplication::platformName()), (after.cpuSeconds - before.cpuSeconds) * perMinute,
           static_cast<double>(after.switches - before.switches) / idleSeconds);
    delete home;
    return 0;
}
