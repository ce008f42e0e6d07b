// Reads the style definitions once; a style's properties are looked up along its w:basedOn chain,
// which a damaged document may make circular, so the walk is bounded.
#include "docx/docx_styles.h"

#include <QString>
#include <algorithm>

#include "docx/docx_xml.h"

namespace foliomake {
namespace {

// Word's own chains are a few styles long.
constexpr int kLongestChain = 32;

// Serves both style names and bare style ids, so "Heading 1" and "Heading1" both become "heading1"
// and one comparison covers them.
std::string NormalizedName(const char* name)
{
    return QString::fromUtf8(name).toLower().remove(' ').toStdString();
}

// What a style name says of its heading level; 0 for none.
int HeadingLevelByName(const std::string& name)
{
    if (name == "title")
        return 1;
    // Exactly one digit from 1 to 9 may follow, so "heading10" and "heading1char" do not match.
    // XHTML ends at h6, so "heading8" gives 6.
    if (name.size() == 8 && name.rfind("heading", 0) == 0 && name[7] >= '1' && name[7] <= '9')
        return std::min(name[7] - '0', 6);
    return 0;
}

// Keeps three states apart: an absent element is nothing and leaves the value to be inherited,
// while an element that switches the property off gives false, which later blocks inheritance.
std::optional<bool> OnOff(const pugi::xml_node& properties, const char* name)
{
    const pugi::xml_node property = ChildNamed(properties, name);
    if (!property)
        return std::nullopt;
    return IsOn(property);
}

// Only an unset value is filled. A false already in place counts as set, so a style can switch off
// the bold of the style it is based on.
template <typename T> void Fill(std::optional<T>& into, const std::optional<T>& from)
{
    if (!into)
        into = from;
}

void Fill(std::string& into, const std::string& from)
{
    if (into.empty())
        into = from;
}

// Since nothing already set is overwritten, the order of calls is the order of precedence: callers
// must pass the nearest source first and the document defaults last.
void FillAll(RunProperties& into, const RunProperties& from)
{
    Fill(into.bold, from.bold);
    Fill(into.italic, from.italic);
    Fill(into.underline, from.underline);
    Fill(into.strike, from.strike);
    Fill(into.position, from.position);
    Fill(into.language, from.language);
    Fill(into.eastAsianLanguage, from.eastAsianLanguage);
    Fill(into.bidiLanguage, from.bidiLanguage);
}

}  // namespace

RunProperties ReadRunProperties(const pugi::xml_node& runProperties)
{
    RunProperties properties;
    if (!runProperties)
        return properties;
    properties.bold = OnOff(runProperties, "b");
    properties.italic = OnOff(runProperties, "i");
    properties.underline = OnOff(runProperties, "u");
    const std::optional<bool> strike = OnOff(runProperties, "strike");
    const std::optional<bool> doubleStrike = OnOff(runProperties, "dstrike");
    // Single and double strike share one value, set only if either element is present. With strike
    // off and no dstrike the result is false, not unset, so an inherited strike stays off.
    if (strike || doubleStrike)
        properties.strike = strike.value_or(false) || doubleStrike.value_or(false);
    if (const pugi::xml_node position = ChildNamed(runProperties, "vertAlign")) {
        const std::string value = AttributeNamed(position, "val");
        // A value other than the two raised or lowered ones still sets Baseline, which overrides a
        // superscript from a style further along the chain.
        properties.position = value == "superscript" ? VerticalPosition::Superscript
                              : value == "subscript" ? VerticalPosition::Subscript
                                                     : VerticalPosition::Baseline;
    }
    if (const pugi::xml_node language = ChildNamed(runProperties, "lang")) {
        properties.language = AttributeNamed(language, "val");
        properties.eastAsianLanguage = AttributeNamed(language, "eastAsia");
        properties.bidiLanguage = AttributeNamed(language, "bidi");
    }
    return properties;
}

// An element with numId "0" still yields a reference, though its IsList() is false. ListOf depends
// on this to tell "no list here" from "nothing said, ask the base style".
std::optional<ListReference> ReadListReference(const pugi::xml_node& paragraphProperties)
{
    const pugi::xml_node numbering = ChildNamed(paragraphProperties, "numPr");
    if (!numbering)
        return std::nullopt;
    ListReference list;
    list.numbering = AttributeNamed(ChildNamed(numbering, "numId"), "val");
    list.level = static_cast<int>(NumberNamed(ChildNamed(numbering, "ilvl"), "val", 0, 8));
    return list;
}

DocxStyles::DocxStyles(const pugi::xml_document& styles)
{
    const pugi::xml_node root = styles.document_element();
    const pugi::xml_node defaults = ChildNamed(ChildNamed(ChildNamed(root, "docDefaults"), "rPrDefault"), "rPr");
    defaults_ = ReadRunProperties(defaults);
    for (pugi::xml_node element : root.children()) {
        if (!LocalNameIs(element, "style"))
            continue;
        const std::string id = AttributeNamed(element, "styleId");
        Style style;
        style.name = NormalizedName(AttributeNamed(ChildNamed(element, "name"), "val"));
        style.basedOn = AttributeNamed(ChildNamed(element, "basedOn"), "val");
        const pugi::xml_node paragraph = ChildNamed(element, "pPr");
        if (const pugi::xml_node outline = ChildNamed(paragraph, "outlineLvl"))
            style.outlineLevel = static_cast<int>(NumberNamed(outline, "val", 0, 9));
        style.list = ReadListReference(paragraph);
        style.run = ReadRunProperties(ChildNamed(element, "rPr"));
        const std::string isDefault = AttributeNamed(element, "default");
        // Character and table styles can be marked as default too, so the type is checked before
        // the id is kept.
        if ((isDefault == "1" || isDefault == "true" || isDefault == "on") &&
            std::string(AttributeNamed(element, "type")) == "paragraph")
            defaultParagraphStyle_ = id;
        // If an id is defined twice, emplace keeps the first definition.
        styles_.emplace(id, std::move(style));
    }
}

const DocxStyles::Style* DocxStyles::Find(const std::string& id) const
{
    const auto found = styles_.find(id);
    return found == styles_.end() ? nullptr : &found->second;
}

// Walks from the style towards its bases and stops at the first one that settles the question. In
// each style the outline level is asked before the name.
int DocxStyles::HeadingLevel(const std::string& paragraphStyle) const
{
    std::string id = paragraphStyle;
    for (int step = 0; step < kLongestChain && !id.empty(); ++step) {
        const Style* style = Find(id);
        // A style the document does not define is known by its id alone ("Heading1").
        const std::string name = style ? style->name : NormalizedName(id.c_str());
        // Outline levels count from 0, and 9 means body text: 0 gives 1, 7 gives 8 capped to 6,
        // and 9 gives 0 at once, even for a style named "heading 1".
        if (style && style->outlineLevel)
            return *style->outlineLevel <= 8 ? std::min(*style->outlineLevel + 1, 6) : 0;
        if (const int level = HeadingLevelByName(name))
            return level;
        // An undefined style has no known base, so the empty id ends the walk.
        id = style ? style->basedOn : "";
    }
    return 0;
}

ListReference DocxStyles::ListOf(const std::string& style) const
{
    std::string id = style;
    for (int step = 0; step < kLongestChain && !id.empty(); ++step) {
        const Style* found = Find(id);
        if (!found)
            break;
        // A reference with numbering "0" is returned as well, so a style can take itself out of
        // the list its base style is in.
        if (found->list)
            return *found->list;
        id = found->basedOn;
    }
    return {};
}

// Adds what the style and its bases set to what `into` still lacks, nearest style first. In a
// circular chain the repeated visits change nothing, and the step limit ends them.
void DocxStyles::Inherit(RunProperties& into, const std::string& style) const
{
    std::string id = style;
    for (int step = 0; step < kLongestChain && !id.empty(); ++step) {
        const Style* found = Find(id);
        if (!found)
            return;
        FillAll(into, found->run);
        id = found->basedOn;
    }
}

RunProperties DocxStyles::Resolve(const RunProperties& direct, const std::string& characterStyle,
                                  const std::string& paragraphStyle, bool withParagraphStyle) const
{
    // Starting from the direct formatting gives it the highest precedence: a run with bold set to
    // false stays unbolded whatever its styles say.
    RunProperties resolved = direct;
    Inherit(resolved, characterStyle);
    if (withParagraphStyle) {
        Inherit(resolved, paragraphStyle);
    } else {
        // A heading's look is its own, but its language still comes from its style.
        RunProperties fromParagraph;
        // The chain is collected in a separate object so that only the three languages are carried
        // over. A heading style's bold is left behind, while bold from the run or its character
        // style remains.
        Inherit(fromParagraph, paragraphStyle);
        Fill(resolved.language, fromParagraph.language);
        Fill(resolved.eastAsianLanguage, fromParagraph.eastAsianLanguage);
        Fill(resolved.bidiLanguage, fromParagraph.bidiLanguage);
    }
    FillAll(resolved, defaults_);
    return resolved;
}

}  // namespace foliomake
