// The device-information query: one bookferry run on a worker thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

class getfileThread : public QThread {
    Q_OBJECT

public:
    using QThread::QThread;
    // Waits for a running query before the thread goes.
    ~getfileThread() override;

    // Written before the thread is started, never while it runs.
    QString program;
    QStringList arguments;

signals:
    // The run has ended; its exit code is not looked at.
    void exe_ok();

protected:
    // Runs the program to its end, then reports.
    void run() override;
};
