// The converter's command line: book information, layout, cover, input and output.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "book/book.h"

namespace foliomake {

// Layout options; unset ones leave the reader's own choice.
struct Layout {
    std::optional<int> marginTop, marginBottom, marginLeft, marginRight;
    std::optional<int> lineSpacing, paragraphSpacing, fontSize;
    std::string textColor, backgroundColor;  // "#rrggbb" or empty
};

struct Options {
    BookInfo info;  // as given, date and language already converted
    Layout layout;
    bool ignoreImages = false;
    bool ignoreLinks = false;
    std::string outputFolder;  // -odir
    std::string cover;         // -cover
    std::string mergeFolder;   // -merge
    std::string input;
    std::string bookPath;
};

// Reads the arguments after the program name; throws UsageError.
Options ParseCommandLine(const std::vector<std::string>& arguments);

// The usage text printed with a command-line error.
const char* UsageText();

}  // namespace foliomake
