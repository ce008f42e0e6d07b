// The memory of the XML reader's element tree. pugixml takes its memory through here; while a
// TreeMemoryBudget lives, pugixml on its thread may take no more than the budget, and beyond it
// is refused memory as on a machine that has none left.
#pragma once

#include <cstdint>

class TreeMemoryBudget {
public:
    explicit TreeMemoryBudget(uint64_t bytes);
    ~TreeMemoryBudget();
    TreeMemoryBudget(const TreeMemoryBudget&) = delete;
    TreeMemoryBudget& operator=(const TreeMemoryBudget&) = delete;

    // Whether pugixml asked for more than the budget.
    bool exceeded() const;
};
