// The RTF control words this reader acts on, and what each one means to it.
#pragma once

#include <string_view>

namespace foliomake {

enum class RtfAction {
    None,  // a word this reader does not know
    // A word this reader knows and passes over: no destination, even after \*.
    Known,
    // The document: its code page, default font and languages.
    CodePage, DefaultFont, DefaultLanguage, DefaultEastAsianLanguage,
    // The font table's description of a font.
    FontCharset, FontCodePage,
    // Groups of other text than the body's.
    FontTable, Info, Title, Footnote, ListText, NestTableProps, Skipped,
    // Pictures, and the shapes that hold some: their properties, of which the description and a
    // shape's picture are read, and their results for readers that know no shapes.
    Picture, ShapeProperties, ShapeProperty, PropertyName, PropertyValue, Shape, ShapeResult,
    // Character formatting.
    Bold, Italic, Underline, UnderlineOff, Strike, Superscript, Subscript, Baseline, Up, Down, Plain, Font,
    Language, EastAsianLanguage,
    UnicodeSkip, Unicode,
    // Paragraph formatting.
    ParagraphDefaults, InTable, TableDepth,
    // Structure.
    Paragraph, Page, Line, Cell, NestCell, Row, NestRow,
    // A character of its own: \tab, \emdash...
    Character,
};

struct RtfWord {
    RtfAction action = RtfAction::None;
    // CodePage: the code page the word names when it takes no parameter (\mac, \pc).
    // Character: the character.
    char32_t value = 0;
};

// The meaning of a control word.
RtfWord RtfWordMeaning(std::string_view word);

}  // namespace foliomake
