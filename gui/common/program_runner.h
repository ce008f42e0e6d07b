// Child programs started with a program and an argument list, never a command text.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// The command line as the debug stream shows it: every value in double quotes.
QString commandLineText(const QString& program, const QStringList& arguments);

// Writes the command line to the debug stream after the label "foliomaker".
void logCommandLine(const QString& program, const QStringList& arguments);

// Runs the program to its end on the calling thread. Returns its exit code, -2 when it could not
// be started, -1 when it crashed.
int runToEnd(const QString& program, const QStringList& arguments);

// Calls `onEnd` once per run of `process`: on `finished`, or with -1 and CrashExit when the program
// could not be started, which brings no `finished`. `context` ends the connection.
void connectProgramEnd(QProcess* process, QObject* context, std::function<void(int, QProcess::ExitStatus)> onEnd);
