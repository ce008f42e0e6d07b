// What the transfer page reads from the output of a copy or delete run, one whole line at a time:
// the percentage of bookferry's progress line and its error mark. Both are known by where they
// stand in a line, so that no file name inside a line can pass for either.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One line of a run's output as text: UTF-8, without its line end.
QString runOutputLine(const QByteArray& bytes);

// The percentage of bookferry's progress line "ProgressProc: [%d] [%d] ..." (its second number);
// nothing for any other line.
std::optional<int> progressPercent(const QString& line);

// Whether the line is one of bookferry's error lines, which begin "[ERROR]".
bool isErrorLine(const QString& line);
