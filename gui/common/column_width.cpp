#include "common/column_width.h"

#include <QFontMetricsF>
#include <QStyle>
#include <QTableWidget>
#include <QtMath>

int textColumnWidth(const QTableWidget* table, int column)
{
    const QFontMetricsF metrics(table->font());
    qreal widest = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (const QTableWidgetItem* item = table->item(row, column))
            widest = qMax(widest, metrics.horizontalAdvance(item->text()));
    }
    // Text is laid out in fractions of a pixel: one more keeps its last letter from being cut.
    const int textMargin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const int gridLine = table->showGrid() ? 1 : 0;
    return qCeil(widest) + 2 * textMargin + gridLine + 1;
}
