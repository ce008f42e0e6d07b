// Every book of a folder joined into one.
#pragma once

#include "command_line.h"

namespace foliomake {

// Joins the folder's books in name order, one contents entry per book; throws ConversionError.
void Merge(const Options& options);

}  // namespace foliomake
