#include "transfer/run_output.h"

#include <QRegularExpression>

QString runOutputText(const QByteArray& block)
{
    const qsizetype end = block.indexOf('\0');
    QString text = QString::fromUtf8(end < 0 ? block : block.left(end));
    // A quoted name runs to its closing quote, or to the end of its line when the block cuts it.
    static const QRegularExpression quotedName("\"[^\"\n]*\"?");
    return text.remove(quotedName);
}

RunProgress runProgress(const QString& text)
{
    RunProgress progress;
    progress.text = text.mid(text.lastIndexOf('[') + 1);
    qsizetype close = progress.text.lastIndexOf(']');
    if (close >= 0)
        progress.text.truncate(close);
    QString number = progress.text;
    close = number.lastIndexOf(']');
    if (close >= 0)
        number.truncate(close);
    bool ok = false;
    const int percent = number.toInt(&ok, 10);
    progress.percent = ok ? percent : 0;
    return progress;
}

bool reportsError(const QString& text)
{
    return text.contains("[ERROR]");
}
