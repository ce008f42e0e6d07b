// Turns margins, spacing, colours and font size into CSS. Sizes are points, as the settings
// panel labels them; line spacing is the space added between the lines of a paragraph.
#include "book/book_style.h"

#include <sstream>

namespace foliomake {
namespace {

void Points(std::ostringstream& css, const char* property, const std::optional<int>& value)
{
    if (value)
        css << "  " << property << ": " << *value << "pt;\n";
}

}  // namespace

std::string StyleSheet(const Layout& layout)
{
    std::ostringstream css;
    css << "body {\n";
    Points(css, "margin-top", layout.marginTop);
    Points(css, "margin-bottom", layout.marginBottom);
    Points(css, "margin-left", layout.marginLeft);
    Points(css, "margin-right", layout.marginRight);
    Points(css, "font-size", layout.fontSize);
    if (!layout.textColor.empty())
        css << "  color: " << layout.textColor << ";\n";
    if (!layout.backgroundColor.empty())
        css << "  background-color: " << layout.backgroundColor << ";\n";
    css << "}\n";
    css << "p {\n";
    if (layout.lineSpacing)
        css << "  line-height: calc(1em + " << *layout.lineSpacing << "pt);\n";
    css << "  margin-top: 0;\n";
    Points(css, "margin-bottom", layout.paragraphSpacing);
    css << "}\n";
    css << "div.picture, div.cover {\n  text-align: center;\n}\n";
    css << "img {\n  max-width: 100%;\n  max-height: 100%;\n}\n";
    return css.str();
}

}  // namespace foliomake
