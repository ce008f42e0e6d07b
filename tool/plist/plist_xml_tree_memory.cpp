#include "plist/plist_xml_tree_memory.h"

#include <cstdlib>
#include <pugixml.hpp>

namespace {

// The budget of the thread's parse, if one is under way.
thread_local bool tBudgeted = false;
thread_local uint64_t tBytesLeft = 0;
thread_local bool tExceeded = false;

void* Allocate(size_t size)
{
    if (tBudgeted) {
        if (size > tBytesLeft) {
            tExceeded = true;
            return nullptr;
        }
        tBytesLeft -= size;
    }
    return std::malloc(size);
}

// pugixml's own functions are malloc and free too, so memory it took before these were set is
// freed alike.
void Deallocate(void* memory)
{
    std::free(memory);
}

}  // namespace

TreeMemoryBudget::TreeMemoryBudget(uint64_t bytes)
{
    static const bool installed = (pugi::set_memory_management_functions(Allocate, Deallocate), true);
    (void)installed;
    tBudgeted = true;
    tBytesLeft = bytes;
    tExceeded = false;
}

TreeMemoryBudget::~TreeMemoryBudget()
{
    tBudgeted = false;
}

bool TreeMemoryBudget::exceeded() const
{
    return tExceeded;
}
