// The worker thread that runs the book-list command, so that the page stays responsive.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

// One program run: the program and its arguments, one value each.
struct ProgramRun {
    QString program;
    QStringList arguments;
};

class TransferThread : public QThread {
    Q_OBJECT

public:
    using QThread::QThread;
    ~TransferThread() override;

    // Written before the thread is started, never while it runs.
    QList<ProgramRun> commands;
    // Set by the page while it is destroyed: start no further command.
    std::atomic<bool> cancel = false;
    // Set once the run has reported: from then on it only returns. Cleared by the page before a start.
    std::atomic<bool> reported = false;

signals:
    // The commands have ended, or were cut short by `cancel`.
    void all_ok();

protected:
    // Runs the commands in order, each to its end, then reports.
    void run() override;
};
