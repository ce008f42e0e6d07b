// The book's style sheet, made from the layout options.
#pragma once

#include <string>

#include "command_line.h"

namespace foliomake {

// CSS for every page of the book: the base rules and the given layout.
std::string StyleSheet(const Layout& layout);

}  // namespace foliomake
