// The limits of both readers: above the largest real catalogue (100,000 books are 35 to 61 MB and
// 1.1 to 2.1 million values, as entries hold fewer or more keys), and low enough that no property
// list within them takes more than 400 MB to read: they refuse a damaged or hostile file before
// it takes the machine's memory.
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
const int64_t kMaxPlistBytes = int64_t{64} << 20;

[[noreturn]] inline void ThrowTooManyBytes()
{
    throw std::runtime_error("Plist: more than " + std::to_string(kMaxPlistBytes) + " bytes");
}

// The most values a property list may build, keys counted: an XML element or a binary object
// each. The XML reader's element tree counts every piece it holds (elements, CDATA sections,
// attributes, text between them) against the same number.
const uint64_t kMaxPlistValues = 2500000;
