/*
 * Turns a run's raw bytes into text and picks out progress and error lines by how they begin.
 */
#include "transfer/run_output.h"

#include <QRegularExpression>

QString runOutputLine(const QByteArray& bytes)
{
    QString line = QString::fromUtf8(bytes);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

std::optional<int> progressPercent(const QString& line)
{
    // "ProgressProc: [3] [45] x" gives 45; the first number is matched but not captured.
    static const QRegularExpression progressLine(QStringLiteral("^ProgressProc: \\[-?\\d+\\] \\[(-?\\d+)\\]"));
    const QRegularExpressionMatch match = progressLine.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int percent = match.capturedView(1).toInt(&ok);
    // Digits beyond the range of int give nothing.
    return ok ? std::optional<int>(percent) : std::nullopt;
}

bool isErrorLine(const QString& line)
{
    return line.startsWith(QStringLiteral("[ERROR]"));
}
