// The device-information query: one bookferry run on a worker thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

class getfileThread : public QThread {
    Q_OBJECT

public:
    using QThread::QThread;
    // Waits for a running query before the thread goes.
    ~getfileThread() override;

    // Written before the thread is started, never while it runs.
    QString program;
    QStringList arguments;
    // Set once the run has reported: from then on it only returns. Cleared before each start.
    std::atomic<bool> reported = false;

signals:
    // The run has ended; its exit code is not looked at.
    void exe_ok();

protected:
    // Runs the program to its end, then reports.
    void run() override;
};
