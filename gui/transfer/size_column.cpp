/*
 * Moves width between a table's name and size columns, and the border of their headings with it.
 */
#include "transfer/size_column.h"

#include <QTableWidget>

#include "common/column_width.h"

int neededSizeColumnWidth(const QTableWidget* table, int narrowest)
{
    const int needed = qMax(narrowest, textColumnWidth(table, 2));
    const int nameAndSize = table->columnWidth(1) + table->columnWidth(2);
    // Widths of 105 and 48 cap the size column at 153 * 2 / 3 = 102, so a need of 120 becomes 102.
    return qMin(needed, qMax(narrowest, nameAndSize * 2 / 3));
}

void setSizeColumnWidth(QTableWidget* table, int width)
{
    // Goes first, as it needs the old size width.
    table->setColumnWidth(1, table->columnWidth(1) + table->columnWidth(2) - width);
    table->setColumnWidth(2, width);
}

void moveHeadingBorder(const SizeColumnHeadings& headings, int shift)
{
    headings.nameCell->resize(headings.nameCell->width() + shift, headings.nameCell->height());
    headings.sizeCell->setGeometry(headings.sizeCell->geometry().adjusted(shift, 0, 0, 0));
    headings.sizeTitle->setGeometry(headings.sizeTitle->geometry().adjusted(shift, 0, 0, 0));
}
