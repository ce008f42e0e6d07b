// The limits of both readers: far beyond any real catalogue (100,000 books are about 35 MB and
// 1.1 million values), they refuse a damaged or hostile file before it takes the machine's memory.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Deeper documents are refused: the readers recurse once per container level.
const int kMaxPlistNesting = 512;

[[noreturn]] inline void ThrowNestedTooDeep()
{
    throw std::runtime_error("Plist: containers nested deeper than 512 levels");
}

// The largest property list read, in bytes.
const int64_t kMaxPlistBytes = int64_t{256} << 20;

[[noreturn]] inline void ThrowTooManyBytes()
{
    throw std::runtime_error("Plist: more than " + std::to_string(kMaxPlistBytes) + " bytes");
}

// The most values a property list may build, keys counted: an XML element or a binary object each.
const uint64_t kMaxPlistValues = 4000000;
