/*
 * Starts child programs from an argument list, either blocking until they end or reporting the end
 * through a callback. The quoted command line is text for the log and is not what gets run.
 */
#include "common/program_runner.h"

#include <QDebug>

QString commandLineText(const QString& program, const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& value : QStringList{program} + arguments)
        quoted << '"' + value + '"';
    return quoted.join(' ');
}

void logCommandLine(const QString& program, const QStringList& arguments)
{
    qDebug().noquote() << "foliomaker" << commandLineText(program, arguments);
}

int runToEnd(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // The child writes to this program's own output streams, so no pipe has to be read here.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return -2;
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void connectProgramEnd(QProcess* process, QObject* context, std::function<void(int, QProcess::ExitStatus)> onEnd)
{
    QObject::connect(process, &QProcess::finished, context, onEnd);
    // A crash raises both errorOccurred and finished; passing on only FailedToStart keeps it to
    // one call of `onEnd`.
    QObject::connect(process, &QProcess::errorOccurred, context, [onEnd](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onEnd(-1, QProcess::CrashExit);
    });
}
