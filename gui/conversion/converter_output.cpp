#include "conversion/converter_output.h"

#include <algorithm>

namespace {

const QString kTotalKey = QStringLiteral("pagenum:");
const QString kCurrentKey = QStringLiteral("curpage:");

int numberAtStart(const QString& text)
{
    const qsizetype lineEnd = text.indexOf('\n');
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
    const long long percent = static_cast<long long>(currentPage) * 100 / totalPages;
    return static_cast<int>(std::clamp(percent, 10LL, 100LL));
}
