/*
 * Turns the converter's raw output into page numbers, the add-in request and the reason for a
 * missing cover. readConverterOutput looks at one block alone and keeps nothing between calls,
 * while CoverWarning joins blocks into lines and so must see a run's blocks in order, then
 * finish().
 */
#include "conversion/converter_output.h"

#include <algorithm>
#include <utility>

namespace {

const QString kTotalKey = QStringLiteral("pagenum:");
const QString kCurrentKey = QStringLiteral("curpage:");
// The phrase and a reason naming a picture by the longest path: what is kept of a line.
constexpr qsizetype kLineLimit = 8192;

int numberAtStart(const QString& text)
{
    const qsizetype lineEnd = text.indexOf('\n');
    // "12\r\n" has its line feed at 3 and gives "12". A line feed at 0 needs its own case, since
    // left(-1) would return the whole text.
    const QString digits = lineEnd < 0 ? text : text.left(lineEnd > 0 ? lineEnd - 1 : 0);
    return digits.toInt();
}

}  // namespace

ConverterOutput readConverterOutput(const QByteArray& block)
{
    QByteArray bytes = block;
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    QString text = QString::fromUtf8(bytes);

    ConverterOutput output;
    output.asksForOfficeAddin = text.contains(kOfficeAddinPhrase);
    const qsizetype total = text.lastIndexOf(kTotalKey);
    if (total >= 0) {
        text = text.mid(total + kTotalKey.size());
        output.totalPages = numberAtStart(text);
    }
    const qsizetype current = text.indexOf(kCurrentKey);
    if (current >= 0)
        output.currentPage = numberAtStart(text.mid(current + kCurrentKey.size()));
    return output;
}

std::optional<int> progressPercent(int currentPage, int totalPages)
{
    if (totalPages <= 0)
        return std::nullopt;
    // Widened before multiplying, so large page numbers do not overflow. Page 3 of 200 gives 1,
    // shown as 10.
    const long long percent = static_cast<long long>(currentPage) * 100 / totalPages;
    return static_cast<int>(std::clamp(percent, 10LL, 100LL));
}

void CoverWarning::read(const QByteArray& block)
{
    qsizetype start = 0;
    for (qsizetype end = block.indexOf('\n'); end >= 0; end = block.indexOf('\n', start)) {
        take_line(partialLine + block.mid(start, end - start));
        partialLine.clear();
        start = end + 1;
    }
    // Once 8192 bytes are held the length becomes 0 and the rest of the line is dropped.
    partialLine += block.mid(start, qMax(qsizetype{0}, kLineLimit - partialLine.size()));
}

std::optional<QString> CoverWarning::finish()
{
    if (!partialLine.isEmpty())
        take_line(partialLine);
    partialLine.clear();
    // Hands the reason over and empties it, so a second call reports none.
    return std::exchange(reason, std::nullopt);
}

void CoverWarning::take_line(const QByteArray& line)
{
    QString text = QString::fromUtf8(line.left(kLineLimit));
    if (!text.startsWith(kNoCoverPhrase))
        return;
    if (text.endsWith('\r'))
        text.chop(1);
    reason = text.mid(kNoCoverPhrase.size());
}
