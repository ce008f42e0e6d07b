#include "transfer/size_column.h"

#include <QFontMetricsF>
#include <QtMath>
#include <QStyle>
#include <QTableWidget>

int neededSizeColumnWidth(const QTableWidget* table, int narrowest)
{
    // A cell's text keeps a margin on either side, the grid line takes one pixel, and text is laid
    // out in fractions of a pixel: one more keeps the last letter from being cut.
    const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) + 2;
    const QFontMetricsF metrics(table->font());
    int needed = narrowest;
    for (int row = 0; row < table->rowCount(); ++row)
        if (const QTableWidgetItem* item = table->item(row, 2))
            needed = qMax(needed, qCeil(metrics.horizontalAdvance(item->text())) + margins);
    const int nameAndSize = table->columnWidth(1) + table->columnWidth(2);
    return qMin(needed, qMax(narrowest, nameAndSize * 2 / 3));
}

void setSizeColumnWidth(QTableWidget* table, int width)
{
    table->setColumnWidth(1, table->columnWidth(1) + table->columnWidth(2) - width);
    table->setColumnWidth(2, width);
}

void moveHeadingBorder(const SizeColumnHeadings& headings, int shift)
{
    headings.nameCell->resize(headings.nameCell->width() + shift, headings.nameCell->height());
    headings.sizeCell->setGeometry(headings.sizeCell->geometry().adjusted(shift, 0, 0, 0));
    headings.sizeTitle->setGeometry(headings.sizeTitle->geometry().adjusted(shift, 0, 0, 0));
}
