// Lengths, colours and keywords are checked against their plain forms; anything else is dropped
// rather than passed on for the reading system to make sense of.
#include "html/html_style.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>

#include "css_direction.h"

namespace foliomake {
namespace {

// Whether the whole value matches, in any letter case; each pattern is compiled once.
bool Matches(const std::string& value, const char* pattern)
{
    // The key is the pointer, not the characters it points to, so patterns have to be string
    // literals: a reused buffer would find the expression compiled for its earlier text.
    static std::map<const char*, QRegularExpression> compiled;
    auto found = compiled.find(pattern);
    if (found == compiled.end())
        found = compiled
                    .emplace(pattern, QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)),
                                                         QRegularExpression::CaseInsensitiveOption))
                    .first;
    return found->second.match(QString::fromStdString(value)).hasMatch();
}

// The lambda takes unsigned char because tolower is undefined for negative values, which the bytes
// of UTF-8 text are where char is signed.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trimmed(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

// The closing "; " lets callers join declarations by plain concatenation: "width" and "50%" give
// "width: 50%; ".
std::string Declaration(const char* property, const std::string& value)
{
    return std::string(property) + ": " + value + "; ";
}

// "300" as 300px and "50%" as it is; "" for anything else.
std::string Length(const std::string& value)
{
    // Only percentages may have a fraction: "12.5%" passes, while "12.5", "-3" and "300px" all
    // come out as "".
    if (Matches(value, "[0-9]{1,5}(\\.[0-9]{1,3})?%"))
        return value;
    if (Matches(value, "[0-9]{1,5}"))
        return value + "px";
    return "";
}

// "#1a2b3c", "1a2b3c" and colour names; "" for anything else.
std::string Color(const std::string& value)
{
    // Three or six hex digits are tried before names, so "add" becomes "#add", while "fade", with
    // four letters, goes on as a name. An empty value matches neither pattern, so value[0] is read
    // only when there is one.
    if (Matches(value, "#?([0-9a-f]{3}|[0-9a-f]{6})"))
        return value[0] == '#' ? Lower(value) : "#" + Lower(value);
    if (Matches(value, "[a-z]{3,20}"))
        return Lower(value);
    return "";
}

std::string Keyword(const std::string& value, std::initializer_list<const char*> allowed)
{
    // Only the value is lowered, so the allowed words must be given in lower case.
    const std::string lower = Lower(value);
    for (const char* keyword : allowed)
        if (lower == keyword)
            return lower;
    return "";
}

// font size="1" to "7", or relative to 3 as "+2" and "-1", as the CSS keywords browsers map them to.
std::string FontSize(const std::string& value)
{
    static const char* const kSizes[] = {"x-small", "small", "medium", "large", "x-large", "xx-large", "48px"};
    // This check also guards what follows: stoi throws on text without a number, and value[0]
    // needs a character.
    if (!Matches(value, "[+-]?[1-7]"))
        return "";
    int size = std::stoi(value);
    // A sign makes the number an offset from 3: "+2" gives 5, "x-large", and "-1" gives 2,
    // "small". Offsets can leave the table, as "+7" gives 10, so the clamp brings the size back to
    // 1 to 7 before it becomes an index.
    if (value[0] == '+' || value[0] == '-')
        size += 3;
    return kSizes[std::clamp(size, 1, 7) - 1];
}

std::string FontFamily(const std::string& value)
{
    QStringList names;
    // Each family stands or falls alone: "Arial, 3of9, serif" gives "Arial, serif". When none is
    // left the result is "", and the caller writes no declaration.
    for (const QString& name : QString::fromStdString(value).split(',')) {
        const QString trimmed = name.trimmed();
        if (Matches(trimmed.toStdString(), "[a-z][a-z0-9 -]{0,40}"))
            names << trimmed;
    }
    return names.join(", ").toStdString();
}

// The same align value moves different things: it floats a picture or table, sets a rule's
// margins, and elsewhere aligns the text inside. Branches that return "" keep values without a
// meaning there from reaching text-align at the end.
std::string Aligned(const std::string& element, const std::string& align)
{
    const std::string value = Lower(align);
    if (element == "img") {
        if (value == "left" || value == "right")
            return Declaration("float", value);
        if (value == "top" || value == "middle" || value == "bottom")
            return Declaration("vertical-align", value);
        return "";
    }
    if (element == "table") {
        if (value == "center")
            return "margin-left: auto; margin-right: auto; ";
        if (value == "left" || value == "right")
            return Declaration("float", value);
        return "";
    }
    // Unlike the other branches this one falls through, so a caption with "left" still gets
    // text-align.
    if (element == "caption") {
        if (value == "top" || value == "bottom")
            return Declaration("caption-side", value);
    }
    // A rule has no text to align; its box is moved by giving the free space to the auto margins.
    if (element == "hr") {
        if (value == "left")
            return "margin-left: 0; margin-right: auto; ";
        if (value == "right")
            return "margin-left: auto; margin-right: 0; ";
        if (value == "center")
            return "margin-left: auto; margin-right: auto; ";
        return "";
    }
    const std::string keyword = Keyword(value, {"left", "right", "center", "justify"});
    return keyword.empty() ? "" : Declaration("text-align", keyword);
}

// Turns a validator's "" into no declaration at all, instead of a property without a value.
std::string WithValue(const char* property, const std::string& value)
{
    return value.empty() ? "" : Declaration(property, value);
}

bool SafeProperty(const std::string& property)
{
    // Compared exactly, so the name must arrive in lower case. "direction" is left out on purpose
    // of this list's use in SafeStyle, which handles it separately.
    static const char* const kProperties[] = {
        "color", "background-color", "font-style", "font-weight", "font-size", "font-family", "font-variant",
        "text-align", "text-decoration", "text-indent", "text-transform", "vertical-align", "white-space",
        "letter-spacing", "word-spacing", "line-height", "margin", "margin-top", "margin-right", "margin-bottom",
        "margin-left", "padding", "padding-top", "padding-right", "padding-bottom", "padding-left", "border",
        "border-top", "border-right", "border-bottom", "border-left", "border-width", "border-style",
        "border-color", "border-collapse", "border-spacing", "width", "height", "max-width", "min-width", "float",
        "clear", "list-style-type", "list-style-position", "display", "caption-side"};
    for (const char* known : kProperties)
        if (property == known)
            return true;
    return false;
}

}  // namespace

// The element is the name in the HTML, not the one the copy may be given, so "font" is still
// recognised here. An attribute that has no meaning on its element matches no line and ends at the
// final "".
std::string PresentationalCss(const std::string& element, const std::string& attribute, const std::string& rawValue)
{
    const std::string value = Trimmed(rawValue);
    if (attribute == "align")
        return Aligned(element, value);
    if (attribute == "valign")
        return WithValue("vertical-align", Keyword(value, {"top", "middle", "bottom", "baseline"}));
    if (attribute == "bgcolor")
        return WithValue("background-color", Color(value));
    if (attribute == "color" && (element == "font" || element == "hr"))
        return WithValue("color", Color(value));
    if (attribute == "face" && element == "font")
        return WithValue("font-family", FontFamily(value));
    if (attribute == "size" && element == "font")
        return WithValue("font-size", FontSize(value));
    if (attribute == "size" && element == "hr")
        return WithValue("height", Length(value));
    if (attribute == "width")
        return WithValue("width", Length(value));
    if (attribute == "height")
        return WithValue("height", Length(value));
    // The attribute's presence is enough; its value is not looked at.
    if (attribute == "nowrap")
        return Declaration("white-space", "nowrap");
    if (attribute == "clear" && element == "br")
        return WithValue("clear", Keyword(value == "all" ? "both" : value, {"left", "right", "both", "none"}));
    // Length is checked first because the string is built by hand here, without WithValue to
    // suppress an empty value.
    if (attribute == "hspace")
        return Length(value).empty() ? "" : "margin-left: " + Length(value) + "; margin-right: " + Length(value) + "; ";
    if (attribute == "vspace")
        return Length(value).empty() ? "" : "margin-top: " + Length(value) + "; margin-bottom: " + Length(value) + "; ";
    if (attribute == "border" && Matches(value, "[0-9]{1,3}"))
        return value == "0" ? Declaration("border-style", "none")
                            : "border-style: solid; border-width: " + value + "px; ";
    if (attribute == "cellspacing")
        return WithValue("border-spacing", Length(value));
    if (attribute == "type" && (element == "ul" || element == "li"))
        return WithValue("list-style-type", Keyword(value, {"disc", "circle", "square"}));
    return "";
}

// Kept apart from PresentationalCss because the attribute stands on the table but the padding
// belongs to its cells: BodyCopy keeps the result in the table's frame and adds it to each td and
// th it copies below.
std::string CellPaddingCss(const std::string& value)
{
    return WithValue("padding", Length(Trimmed(value)));
}

InlineStyle SafeStyle(const std::string& style)
{
    InlineStyle kept;
    for (const QString& declaration : QString::fromStdString(style).split(';')) {
        // Splits at the first colon; a further one stays in the value, where the character set
        // below refuses it. Pieces without a colon, such as the empty one after a final semicolon,
        // are skipped.
        const qsizetype colon = declaration.indexOf(':');
        if (colon < 0)
            continue;
        const std::string property = Lower(declaration.left(colon).trimmed().toStdString());
        const std::string value = declaration.mid(colon + 1).trimmed().toStdString();
        // Parentheses are allowed for values like rgb(1, 2, 3), so "url(a.png)" would pass the
        // first pattern and is refused by the second. Backslash and slash are not in the set,
        // which rules out escapes and comments.
        const bool plain = Matches(value, "[a-z0-9 #%.,()+!'\"-]{1,200}") && !Matches(value, ".*(url|expression|image|attr)\\s*\\(.*");
        // "Color: Red; position: absolute" keeps "color: Red; " alone. Repeated properties stay in
        // their order, so the later one still wins in CSS; a later direction replaces the earlier.
        if (SafeProperty(property) && plain)
            kept.css += Declaration(property.c_str(), value);
        else if (property == "direction")
            kept.direction = DirectionOf(value);
    }
    return kept;
}

}  // namespace foliomake
