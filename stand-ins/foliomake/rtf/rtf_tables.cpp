// Tables open as their first content or cell end arrives, each in the cell of the level above,
// and stay open from row to row until content outside them comes.
#include "rtf/rtf_tables.h"

#include <algorithm>

namespace foliomake {
namespace {

// Word nests tables a few levels deep; deeper ones are read into the table at this depth, so that
// no reader of the book meets tables nested without end.
constexpr int kDeepestTable = 16;

}  // namespace

int RtfTables::Effective(int depth) const
{
    const int filling = levels_.empty() ? 0 : Depth() - (levels_.back().row ? 0 : 1);
    return std::min(std::max(depth, filling), kDeepestTable);
}

pugi::xml_node RtfTables::Reach(int depth)
{
    const int effective = Effective(depth);
    CloseBeyond(effective);
    OpenTo(effective);
    return effective == 0 ? root_ : CellOf(levels_.back());
}

void RtfTables::Settle(int depth)
{
    CloseBeyond(Effective(depth));
}

pugi::xml_node RtfTables::Cell(int level)
{
    level = std::clamp(level, 1, kDeepestTable);
    CloseBeyond(level);
    OpenTo(level);
    return CellOf(levels_.back());
}

void RtfTables::EndCell(int level)
{
    Cell(level);
    levels_.back().cell = pugi::xml_node();
}

void RtfTables::EndRow(int level)
{
    level = std::clamp(level, 1, kDeepestTable);
    if (Depth() < level)
        return;
    CloseBeyond(level);
    levels_.back().row = pugi::xml_node();
    levels_.back().cell = pugi::xml_node();
}

void RtfTables::CloseBeyond(int depth)
{
    if (Depth() > depth)
        levels_.resize(static_cast<size_t>(depth));
}

void RtfTables::OpenTo(int depth)
{
    while (Depth() < depth) {
        const pugi::xml_node parent = levels_.empty() ? root_ : CellOf(levels_.back());
        levels_.push_back({Append(parent, "table"), pugi::xml_node(), pugi::xml_node()});
    }
}

pugi::xml_node RtfTables::CellOf(Level& level)
{
    if (!level.row)
        level.row = Append(level.table, "tr");
    if (!level.cell)
        level.cell = Append(level.row, "td");
    return level.cell;
}

pugi::xml_node RtfTables::Append(pugi::xml_node parent, const char* name)
{
    budget_.Spend(ContentBudget::kNodeBytes);
    return parent.append_child(name);
}

}  // namespace foliomake
