// What the transfer page reads from the output of a copy or delete run: the progress percentage
// of the block that has arrived, and whether the run reported an error.
#pragma once

#include <QByteArray>
#include <QString>

// One block of a run's output as the page reads it: UTF-8 up to the first NUL byte, with every
// quoted name left out, so that brackets in a file name are never read as a number or a mark.
QString runOutputText(const QByteArray& block);

// The progress of one block: the text of the bracketed number that comes last, and its value.
struct RunProgress {
    QString text;     // as it stands in the block, e.g. "45"
    int percent = 0;  // 0 when the block holds no number there
};

// The number in the last brackets of the text. A block may end inside a progress line; the piece
// is read as far as it goes.
RunProgress runProgress(const QString& text);

// Whether the text holds bookferry's error mark "[ERROR]".
bool reportsError(const QString& text);
