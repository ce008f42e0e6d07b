// ePub 3's CSS has no direction and unicode-bidi: a reading system takes the direction of text
// from the dir attribute instead.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace foliomake {

enum class CssText {
    StyleSheet,    // rules: a .css file or a style element
    Declarations,  // a style attribute
};

struct CssWithoutBidi {
    std::string css;           // every byte but those of the declarations left out
    std::string direction;     // "ltr" or "rtl" as the last direction left out gives it, else ""
    bool rightToLeft = false;  // a direction left out gave "rtl"
};

// The CSS without its direction and unicode-bidi declarations and their blanks; strings, comments,
// url() and blocks are followed, so that no other byte is touched. In time linear in its length.
CssWithoutBidi WithoutBidi(std::string_view css, CssText kind);

// "ltr" or "rtl" as a value of direction gives it ("RTL", " rtl !important"); "" for any other.
std::string DirectionOf(std::string_view value);

// The direction a style gives becomes the element's dir, unless it has its own.
void SetDirection(pugi::xml_node element, const std::string& direction);

}  // namespace foliomake
