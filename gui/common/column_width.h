// Table columns as wide as the texts they show.
#pragma once

class QTableWidget;

// The width that shows every text of the column whole: its widest text, the margin the style keeps
// either side of a cell's text, and the grid line.
int textColumnWidth(const QTableWidget* table, int column);
