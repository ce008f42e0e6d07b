// One document converted into one book.
#pragma once

#include "command_line.h"

namespace foliomake {

// Reads the input, reports its pages and writes the book; throws ConversionError or OfficeNeeded.
void Convert(const Options& options);

}  // namespace foliomake
