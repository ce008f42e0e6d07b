// The size column of the page's tables: as wide as its widest text needs, the room taken from the
// name column, whose full text is in its tool tip. The heading cells over the columns follow.
#pragma once

class QTableWidget;
class QWidget;

// The heading cells over a table's name and size columns, and the size column's title.
struct SizeColumnHeadings {
    QWidget* nameCell;
    QWidget* sizeCell;
    QWidget* sizeTitle;
};

// The width the size column (column 2) needs to show every size text of the table whole; never
// less than `narrowest`, and never so wide that the name column (column 1) keeps under a third of
// the two.
int neededSizeColumnWidth(const QTableWidget* table, int narrowest);

// Gives the size column the width, taking the difference from the name column.
void setSizeColumnWidth(QTableWidget* table, int width);

// Moves the border between the name and size heading cells by `shift` pixels, right for a
// positive shift, together with the size column's title.
void moveHeadingBorder(const SizeColumnHeadings& headings, int shift);
