// RTF's tables as XHTML tables. RTF marks each paragraph with the table depth it stands at
// (\intbl, \itapN) and ends cells and rows with \cell and \row, or \nestcell and \nestrow in
// nested tables; for each open level this keeps the table, the row and the cell being filled.
#pragma once

#include <pugixml.hpp>
#include <vector>

#include "content_budget.h"

namespace foliomake {

class RtfTables {
public:
    RtfTables(pugi::xml_node root, ContentBudget& budget) : root_(root), budget_(budget) { }

    // The number of open tables, one inside the other.
    int Depth() const { return static_cast<int>(levels_.size()); }
    // The node that takes content at that table depth (0: the root), opening tables, rows and
    // cells on the way. Deeper tables close unless a row of theirs is still being filled.
    pugi::xml_node Reach(int depth);
    // Closes the tables deeper than that depth whose rows are complete.
    void Settle(int depth);
    // The cell being filled at that level (1: the outermost table), opened if need be; deeper
    // tables close.
    pugi::xml_node Cell(int level);
    // \cell, \nestcell: the cell at that level is complete, empty or not.
    void EndCell(int level);
    // \row, \nestrow: the row at that level is complete.
    void EndRow(int level);
    void CloseAll() { levels_.clear(); }

private:
    struct Level {
        pugi::xml_node table, row, cell;
    };
    // The depth content at that depth goes to: deeper while a row is being filled.
    int Effective(int depth) const;
    void CloseBeyond(int depth);
    void OpenTo(int depth);
    pugi::xml_node CellOf(Level& level);
    pugi::xml_node Append(pugi::xml_node parent, const char* name);

    pugi::xml_node root_;
    ContentBudget& budget_;
    std::vector<Level> levels_;
};

}  // namespace foliomake
