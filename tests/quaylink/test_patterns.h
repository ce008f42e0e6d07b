// What the stand-in's tests lay out beyond plain files and folders.
#pragma once

#include <string>

#include "test_files.h"

void MakeLink(const std::string& target, const std::string& link);
// Bytes that differ from block to block, so a misplaced block shows.
std::string PatternBytes(size_t size);
