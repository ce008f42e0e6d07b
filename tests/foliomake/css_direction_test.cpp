// ePub 3's CSS has no direction and unicode-bidi: they are taken out of style sheets and style
// attributes, every other byte kept, and the direction they gave is told.
#include <gtest/gtest.h>

#include "css_direction.h"

namespace {

using foliomake::CssText;

// Passes style text to WithoutBidi and compares its three results: the CSS that is kept, the last
// direction taken out and whether any direction taken out was rtl. One table serves whole style
// sheets and the bare declarations of style attributes. Its first cases must lose declarations,
// the next group only resembles them and must come back byte for byte, and the last are
// attributes.
TEST(FoliomakeCssDirection, DirectionAndUnicodeBidiAloneAreLeftOut)
{
    const struct {
        const char* label;
        // Tells whether the text starts with selectors or with declarations: direction at the very
        // start is an element name in a sheet but the property in an attribute.
        CssText kind;
        std::string css;
        // The blanks before a removed declaration go with it, up to and including its semicolon,
        // so "h1 { direction: rtl }" shrinks to "h1 {}". A declaration before it keeps its own
        // semicolon, and an attribute does not start with a left-over blank.
        std::string kept;
        // Told in lower case, so RTL gives rtl. It is empty when nothing was taken out and also
        // for a value such as inherit, which is still removed.
        std::string direction;  // of the last direction left out
        // A later ltr does not reset it: rtl followed by ltr tells the direction ltr, but true
        // here.
        bool rightToLeft;       // a direction left out was rtl
    } kCases[] = {
        // Rules of style sheets.
        {"a rule's two properties among others", CssText::StyleSheet,
         "p { color: red; direction: rtl; unicode-bidi: embed; margin: 0 }", "p { color: red; margin: 0 }", "rtl",
         true},
        {"the last of a block, without its semicolon", CssText::StyleSheet, "p{color:red;direction:rtl}",
         "p{color:red;}", "rtl", true},
        {"a block of lines", CssText::StyleSheet, "p.latin {\n  DIRECTION : ltr ;\n  text-align: left;\n}\n",
         "p.latin {\n  text-align: left;\n}\n", "ltr", false},
        {"any letter case, comments around the colon, !important", CssText::StyleSheet,
         "P { Direction /* x */ : RTL ! important ; }", "P { }", "rtl", true},
        {"rules of @media and @page, the last direction told", CssText::StyleSheet,
         "@media print { h1 { direction: rtl } }\n@page { direction: ltr; margin: 1em }",
         "@media print { h1 {} }\n@page { margin: 1em }", "ltr", true},
        {"a value of brackets that hold semicolons", CssText::StyleSheet, "q { unicode-bidi: embed[;]; color: red }",
         "q { color: red }", "", false},
        {"a string broken by a line ends there, as CSS reads it", CssText::StyleSheet,
         "p { content: \"a\n; direction: rtl; }", "p { content: \"a\n; }", "rtl", true},
        // What only looks like the properties stays.
        {"strings, comments and unquoted url()", CssText::StyleSheet,
         "p::before { content: \"; direction: rtl; }\"; } /* p { direction: rtl } */ "
         "q { background: url(a;direction:rtl;/*.png); quotes: '\\'' \"\\\"\" }",
         "p::before { content: \"; direction: rtl; }\"; } /* p { direction: rtl } */ "
         "q { background: url(a;direction:rtl;/*.png); quotes: '\\'' \"\\\"\" }",
         "", false},
        {"selectors that start as the properties do", CssText::StyleSheet,
         "direction { color: red } @media screen { direction:hover { color: red } }",
         "direction { color: red } @media screen { direction:hover { color: red } }", "", false},
        {"an escaped semicolon ends nothing", CssText::StyleSheet, "p { content: a\\; direction: rtl }",
         "p { content: a\\; direction: rtl }", "", false},
        {"an unclosed comment runs to the end", CssText::StyleSheet, "p { color: red } /* q { direction: rtl; }",
         "p { color: red } /* q { direction: rtl; }", "", false},
        {"an unclosed string runs to the end", CssText::StyleSheet, "p { content: 'direction: rtl; }",
         "p { content: 'direction: rtl; }", "", false},
        {"longer names", CssText::StyleSheet, "p { -x-direction: rtl; directions: rtl; unicode-bidi-x: 1 }",
         "p { -x-direction: rtl; directions: rtl; unicode-bidi-x: 1 }", "", false},
        // Style attributes.
        {"a style attribute", CssText::Declarations, "direction: rtl; unicode-bidi: embed; text-align: right",
         "text-align: right", "rtl", true},
        {"the last direction wins", CssText::Declarations, "direction: rtl; color: red; direction: ltr", "color: red;",
         "ltr", true},
        {"a direction of no known value", CssText::Declarations, "direction: inherit", "", "", false},
        {"a style without them", CssText::Declarations, "color: red; font-style: italic",
         "color: red; font-style: italic", "", false},
    };
    for (const auto& testCase : kCases) {
        SCOPED_TRACE(testCase.label);
        const foliomake::CssWithoutBidi kept = foliomake::WithoutBidi(testCase.css, testCase.kind);
        // The comparison is exact, so a lost blank or a changed letter in the kept CSS fails as
        // well.
        EXPECT_EQ(kept.css, testCase.kept);
        EXPECT_EQ(kept.direction, testCase.direction);
        EXPECT_EQ(kept.rightToLeft, testCase.rightToLeft);
    }
}

}  // namespace
