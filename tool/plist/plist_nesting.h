// The nesting limit shared by both readers.
#pragma once

#include <stdexcept>

// Deeper documents are refused: the readers recurse once per container level.
const int kMaxPlistNesting = 512;

[[noreturn]] inline void ThrowNestedTooDeep()
{
    throw std::runtime_error("Plist: containers nested deeper than 512 levels");
}
