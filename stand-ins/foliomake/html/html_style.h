// CSS for HTML's presentational attributes and the safe part of a document's own style attributes.
#pragma once

#include <string>

namespace foliomake {

// The CSS declarations that HTML 4's presentational attribute stands for on that element (align,
// valign, bgcolor, width, border, cellspacing, nowrap, clear, hspace, font's color, face and size
// ...), each ended by "; "; "" when it stands for none or its value means nothing.
std::string PresentationalCss(const std::string& element, const std::string& attribute, const std::string& value);

// Padding for the cells of a table with that cellpadding; "" when the value means nothing.
std::string CellPaddingCss(const std::string& value);

struct InlineStyle {
    std::string css;        // the declarations kept, each ended by "; "
    std::string direction;  // "ltr", "rtl", or "" when the style sets none
};

// The declarations of a style attribute whose property is a plain typographic one and whose value
// can fetch nothing and break out of nothing (no url(), expression, escape or comment). ePub's
// CSS has no direction and unicode-bidi: the direction is given apart, for the element's dir.
InlineStyle SafeStyle(const std::string& style);

}  // namespace foliomake
