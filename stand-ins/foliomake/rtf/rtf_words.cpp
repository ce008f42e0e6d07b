// One hash look-up per control word: an RTF document holds about one for every ten bytes.
#include "rtf/rtf_words.h"

#include <unordered_map>

namespace foliomake {

RtfWord RtfWordMeaning(std::string_view word)
{
    using A = RtfAction;
    static const std::unordered_map<std::string_view, RtfWord> kWords = {
        {"ansicpg", {A::CodePage}},
        {"mac", {A::CodePage, 10000}},
        {"pc", {A::CodePage, 437}},
        {"pca", {A::CodePage, 850}},
        {"deff", {A::DefaultFont}},
        {"deflang", {A::DefaultLanguage}},
        {"deflangfe", {A::DefaultEastAsianLanguage}},

        {"fcharset", {A::FontCharset}},
        {"cpg", {A::FontCodePage}},

        {"fonttbl", {A::FontTable}},
        {"info", {A::Info}},
        {"title", {A::Title}},
        {"footnote", {A::Footnote}},
        {"listtext", {A::ListText}},
        {"pntext", {A::ListText}},
        {"nesttableprops", {A::NestTableProps}},
        // Styles, whose formatting this reader does not follow: StarWriter marks its character
        // styles with \* in the text, \*\cs7.
        {"cs", {A::Known}},
        {"ds", {A::Known}},
        {"ts", {A::Known}},
        // Word's pictures: {\*\shppict{\pict...}}{\nonshppict{\pict...}}, the second an older
        // format of the first for older readers; in a shape, the value of its property pib.
        {"pict", {A::Picture}},
        {"shppict", {A::Known}},
        {"picprop", {A::ShapeProperties}},
        {"shpinst", {A::ShapeProperties}},
        {"sp", {A::ShapeProperty}},
        {"sn", {A::PropertyName}},
        {"sv", {A::PropertyValue}},
        {"shp", {A::Shape}},
        {"shpgrp", {A::Shape}},
        {"shprslt", {A::ShapeResult}},
        // Tables of the document, headers and footers, fields' instructions, index and contents
        // entries, note separators, the fallback text of nested tables and pictures, the data of
        // embedded objects (their results are read) and the ids of pictures.
        {"colortbl", {A::Skipped}},
        {"stylesheet", {A::Skipped}},
        {"listtable", {A::Skipped}},
        {"listoverridetable", {A::Skipped}},
        {"revtbl", {A::Skipped}},
        {"filetbl", {A::Skipped}},
        {"rsidtbl", {A::Skipped}},
        {"xmlnstbl", {A::Skipped}},
        {"generator", {A::Skipped}},
        {"themedata", {A::Skipped}},
        {"colorschememapping", {A::Skipped}},
        {"datastore", {A::Skipped}},
        {"latentstyles", {A::Skipped}},
        {"nonshppict", {A::Skipped}},
        {"objdata", {A::Skipped}},
        {"blipuid", {A::Skipped}},
        {"header", {A::Skipped}},
        {"headerl", {A::Skipped}},
        {"headerr", {A::Skipped}},
        {"headerf", {A::Skipped}},
        {"footer", {A::Skipped}},
        {"footerl", {A::Skipped}},
        {"footerr", {A::Skipped}},
        {"footerf", {A::Skipped}},
        {"fldinst", {A::Skipped}},
        {"bkmkstart", {A::Skipped}},
        {"bkmkend", {A::Skipped}},
        {"xe", {A::Skipped}},
        {"tc", {A::Skipped}},
        {"pn", {A::Skipped}},
        {"ftnsep", {A::Skipped}},
        {"ftnsepc", {A::Skipped}},
        {"ftncn", {A::Skipped}},
        {"aftnsep", {A::Skipped}},
        {"aftnsepc", {A::Skipped}},
        {"aftncn", {A::Skipped}},
        {"nonesttables", {A::Skipped}},

        {"b", {A::Bold}},
        {"i", {A::Italic}},
        {"ul", {A::Underline}},
        {"uld", {A::Underline}},
        {"uldash", {A::Underline}},
        {"uldashd", {A::Underline}},
        {"uldashdd", {A::Underline}},
        {"uldb", {A::Underline}},
        {"ulhwave", {A::Underline}},
        {"ulldash", {A::Underline}},
        {"ulth", {A::Underline}},
        {"ulthd", {A::Underline}},
        {"ulthdash", {A::Underline}},
        {"ulthdashd", {A::Underline}},
        {"ulthdashdd", {A::Underline}},
        {"ulthldash", {A::Underline}},
        {"ululdbwave", {A::Underline}},
        {"ulw", {A::Underline}},
        {"ulwave", {A::Underline}},
        {"ulnone", {A::UnderlineOff}},
        {"strike", {A::Strike}},
        {"striked", {A::Strike}},
        {"super", {A::Superscript}},
        {"sub", {A::Subscript}},
        {"nosupersub", {A::Baseline}},
        {"up", {A::Up}},
        {"dn", {A::Down}},
        {"plain", {A::Plain}},
        {"f", {A::Font}},
        {"lang", {A::Language}},
        {"langfe", {A::EastAsianLanguage}},
        {"uc", {A::UnicodeSkip}},
        {"u", {A::Unicode}},

        {"pard", {A::ParagraphDefaults}},
        {"intbl", {A::InTable}},
        {"itap", {A::TableDepth}},

        {"par", {A::Paragraph}},
        {"sect", {A::Paragraph}},
        {"page", {A::Page}},
        {"line", {A::Line}},
        {"cell", {A::Cell}},
        {"nestcell", {A::NestCell}},
        {"row", {A::Row}},
        {"nestrow", {A::NestRow}},

        {"tab", {A::Character, U'\t'}},
        {"emdash", {A::Character, 0x2014}},
        {"endash", {A::Character, 0x2013}},
        {"bullet", {A::Character, 0x2022}},
        {"lquote", {A::Character, 0x2018}},
        {"rquote", {A::Character, 0x2019}},
        {"ldblquote", {A::Character, 0x201C}},
        {"rdblquote", {A::Character, 0x201D}},
    };
    const auto found = kWords.find(word);
    return found == kWords.end() ? RtfWord() : found->second;
}

}  // namespace foliomake
