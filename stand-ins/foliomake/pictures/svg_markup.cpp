// The tables follow SVG 1.1's element modules, which EPUBCheck validates drawings against: an
// attribute an element does not have, or a keyword outside its list, makes a book invalid.
#include "pictures/svg_markup.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "html/html_markup.h"
#include "xml_text.h"

namespace foliomake {

// Filters and mends SVG through tables of permitted markup. Elements() decides both which elements
// are kept and which attributes each may carry, so the caller asks SvgElementKept first, creates
// the element, then passes its attributes one at a time to CopySvgAttribute. That sorts them into
// links, styles and ordinary attributes, each with its own test, and leaves out silently what
// fails. RepairSvg runs once the tree is complete, because it compares references with the ids
// found in the whole drawing. The tables and patterns are function-local statics, built on first
// use and then only read.
const char kSvgNamespace[] = "http://www.w3.org/2000/svg";
const char kXlinkNamespace[] = "http://www.w3.org/1999/xlink";

namespace {

using Names = std::unordered_set<std::string>;

// The properties every drawing element may set as attributes or in its style.
const Names& PresentationAttributes()
{
    // The set serves twice: for attributes of elements marked as taking presentation attributes,
    // and for the property names in a style attribute. A property missing here, such as filter or
    // the font shorthand, is therefore dropped in both places.
    static const Names kNames = {
        "fill", "fill-opacity", "fill-rule", "stroke", "stroke-width", "stroke-opacity", "stroke-linecap",
        "stroke-linejoin", "stroke-dasharray", "stroke-dashoffset", "stroke-miterlimit", "opacity", "font-family",
        "font-size", "font-weight", "font-style", "text-anchor", "dominant-baseline", "clip-path", "clip-rule",
        "mask", "visibility", "display", "letter-spacing", "word-spacing", "text-decoration", "marker-start",
        "marker-mid", "marker-end", "stop-color", "stop-opacity"};
    return kNames;
}

// Each kept element's own attributes; those that take presentation attributes are marked.
struct ElementAttributes {
    // When false, the names in PresentationAttributes() are refused as attributes unless own lists
    // them too, as stop does with stop-color and stop-opacity.
    bool presentation;
    Names own;
};

const std::unordered_map<std::string, ElementAttributes>& Elements()
{
    // Keys are matched exactly, so "lineargradient" is not found. An entry here is what makes an
    // element kept at all, and CopyDrawing leaves out an unlisted element with everything inside
    // it. Links are not listed for use, textPath and the others that take them, because
    // CopySvgAttribute handles href before it looks here.
    static const std::unordered_map<std::string, ElementAttributes> kElements = {
        {"svg", {true, {"x", "y", "width", "height", "viewBox", "preserveAspectRatio"}}},
        {"g", {true, {"transform"}}},
        {"defs", {true, {"transform"}}},
        {"symbol", {true, {"viewBox", "preserveAspectRatio"}}},
        {"use", {true, {"x", "y", "width", "height", "transform"}}},
        {"path", {true, {"d", "transform"}}},
        {"rect", {true, {"x", "y", "width", "height", "rx", "ry", "transform"}}},
        {"circle", {true, {"cx", "cy", "r", "transform"}}},
        {"ellipse", {true, {"cx", "cy", "rx", "ry", "transform"}}},
        {"line", {true, {"x1", "y1", "x2", "y2", "transform"}}},
        {"polyline", {true, {"points", "transform"}}},
        {"polygon", {true, {"points", "transform"}}},
        {"text", {true, {"x", "y", "dx", "dy", "rotate", "transform"}}},
        {"tspan", {true, {"x", "y", "dx", "dy", "rotate"}}},
        {"textPath", {true, {}}},
        {"title", {false, {}}},
        {"desc", {false, {}}},
        {"stop", {false, {"offset", "stop-color", "stop-opacity"}}},
        {"linearGradient",
         {true, {"x1", "y1", "x2", "y2", "gradientUnits", "gradientTransform", "spreadMethod"}}},
        {"radialGradient",
         {true, {"cx", "cy", "r", "fx", "fy", "gradientUnits", "gradientTransform", "spreadMethod"}}},
        {"clipPath", {true, {"clipPathUnits", "transform"}}},
        {"mask", {true, {"x", "y", "width", "height", "maskUnits", "maskContentUnits"}}},
        {"pattern",
         {true,
          {"x", "y", "width", "height", "patternUnits", "patternContentUnits", "patternTransform", "viewBox",
           "preserveAspectRatio"}}},
        {"marker",
         {true, {"refX", "refY", "markerWidth", "markerHeight", "markerUnits", "orient", "viewBox", "preserveAspectRatio"}}},
    };
    return kElements;
}

// The attributes whose value is one of a list of keywords.
bool KeywordAllowed(const std::string& name, const std::string& value)
{
    // The value must equal a keyword exactly, including case: "evenodd" passes for fill-rule,
    // while "EvenOdd" and "evenodd !important" do not. Style declarations come through here as
    // well, so the same strictness holds for them.
    static const std::unordered_map<std::string, Names> kKeywords = [] {
        const Names units = {"userSpaceOnUse", "objectBoundingBox"};
        return std::unordered_map<std::string, Names>{
            {"fill-rule", {"nonzero", "evenodd", "inherit"}},
            {"clip-rule", {"nonzero", "evenodd", "inherit"}},
            {"stroke-linecap", {"butt", "round", "square", "inherit"}},
            {"stroke-linejoin", {"miter", "round", "bevel", "inherit"}},
            {"text-anchor", {"start", "middle", "end", "inherit"}},
            {"dominant-baseline",
             {"auto", "use-script", "no-change", "reset-size", "ideographic", "alphabetic", "hanging", "mathematical",
              "central", "middle", "text-after-edge", "text-before-edge", "inherit"}},
            {"visibility", {"visible", "hidden", "collapse", "inherit"}},
            {"display",
             {"inline", "block", "list-item", "run-in", "compact", "marker", "table", "inline-table",
              "table-row-group", "table-header-group", "table-footer-group", "table-row", "table-column-group",
              "table-column", "table-cell", "table-caption", "none", "inherit"}},
            {"gradientUnits", units},
            {"patternUnits", units},
            {"patternContentUnits", units},
            {"clipPathUnits", units},
            {"maskUnits", units},
            {"maskContentUnits", units},
            {"spreadMethod", {"pad", "reflect", "repeat"}},
            {"markerUnits", {"strokeWidth", "userSpaceOnUse"}},
        };
    }();
    const auto keywords = kKeywords.find(name);
    if (keywords != kKeywords.end())
        return keywords->second.count(value) > 0;
    // This attribute is a small grammar rather than a list: "none", "xMidYMid" and "xMinYMax
    // slice" match, "xMidYMid crop" does not.
    if (name == "preserveAspectRatio") {
        static const QRegularExpression kAlignment(
            "^\\s*(defer\\s+)?(none|x(Min|Mid|Max)Y(Min|Mid|Max))(\\s+(meet|slice))?\\s*$");
        return kAlignment.match(QString::fromStdString(value)).hasMatch();
    }
    // A name with no list passes here whatever its value, so callers add their own test of the
    // value.
    return true;
}

bool AttributeKept(const std::string& element, const std::string& name, const std::string& value)
{
    const auto found = Elements().find(element);
    if (found == Elements().end())
        return false;
    // An id or class is accepted on each element of the table, including title and desc, which
    // have no attributes of their own there.
    const bool given = name == "id" || name == "class" || found->second.own.count(name) > 0 ||
                       (found->second.presentation && PresentationAttributes().count(name) > 0);
    return given && KeywordAllowed(name, value) && LocalReferencesOnly(value);
}

// A value that can fetch nothing and break out of nothing: words, numbers, colours (rgb() and
// hsl() too) and references to places in the same document.
bool SafeStyleValue(const QString& value)
{
    // The whole value must consist of 1 to 200 pieces, each a single listed character, a complete
    // colour function or a complete url(#id). Parentheses, colons, slashes and backslashes are not
    // among the single characters, so any other function, an absolute address or a CSS escape
    // makes the match fail. For example "rgb(1, 2, 3)" is one piece, while "url(pic.png)" matches
    // none because of its parenthesis.
    static const QRegularExpression kSafe(
        "^([a-z0-9 #%.,+!'\"-]|(rgba?|hsla?)\\([0-9 .,%+-]*\\)|url\\(\\s*#[a-z0-9_.:-]+\\s*\\)){1,200}$",
        QRegularExpression::CaseInsensitiveOption);
    return kSafe.match(value).hasMatch();
}

// The presentation properties of a style attribute, each ended by "; ".
std::string SafeSvgStyle(const std::string& style)
{
    std::string kept;
    // The split takes no notice of quotes; a fragment left without a colon is skipped below, and
    // one with a colon must still pass the tests as a declaration.
    for (const QString& declaration : QString::fromStdString(style).split(';')) {
        const qsizetype colon = declaration.indexOf(':');
        if (colon < 0)
            continue;
        // The property is lowercased before the lookup but the value is left as written, so "FILL:
        // Red" is kept as "fill: Red; ".
        const std::string property = declaration.left(colon).trimmed().toLower().toStdString();
        const QString value = declaration.mid(colon + 1).trimmed();
        if (PresentationAttributes().count(property) > 0 && KeywordAllowed(property, value.toStdString()) &&
            SafeStyleValue(value))
            kept += property + ": " + value.toStdString() + "; ";
    }
    return kept;
}

// The kept elements that may name another element of the drawing.
bool LinksWithin(const std::string& element)
{
    return element == "use" || element == "textPath" || element == "linearGradient" || element == "radialGradient" ||
           element == "pattern";
}

// Tests for presence only: an attribute that is there with an empty value is not lacking, so a
// path with d="" stays.
bool Lacks(pugi::xml_node element, std::initializer_list<const char*> attributes)
{
    for (const char* attribute : attributes)
        if (!element.attribute(attribute))
            return true;
    return false;
}

// Shapes whose geometry SVG 1.1 requires: without it they draw nothing.
bool DrawsNothing(pugi::xml_node element)
{
    const std::string name = element.name();
    return (name == "path" && Lacks(element, {"d"})) || (name == "rect" && Lacks(element, {"width", "height"})) ||
           (name == "circle" && Lacks(element, {"r"})) || (name == "ellipse" && Lacks(element, {"rx", "ry"})) ||
           ((name == "polyline" || name == "polygon") && Lacks(element, {"points"}));
}

// The ids of the elements below svg.
std::unordered_set<std::string> IdsIn(pugi::xml_node svg)
{
    struct Ids : pugi::xml_tree_walker {
        std::unordered_set<std::string> held;
        bool for_each(pugi::xml_node& node) override
        {
            // Elements without an id give a null attribute, which tests false; text nodes have no
            // attributes and fall out the same way.
            if (const pugi::xml_attribute id = node.attribute("id"))
                held.insert(id.value());
            // Returning false would stop the whole traversal, not just this branch.
            return true;
        }
    } ids;
    svg.traverse(ids);
    return ids.held;
}

// Whether every url(#id) in the value names an id of the drawing.
bool ReferencesHeld(const std::string& value, const std::unordered_set<std::string>& ids)
{
    // A value may hold several references, and one missing id fails them all. A value without
    // url(), such as "#ff0000" or "none", has nothing to check and passes.
    static const QRegularExpression kReference("url\\(\\s*#([^)\\s]*)\\s*\\)", QRegularExpression::CaseInsensitiveOption);
    for (auto found = kReference.globalMatch(QString::fromStdString(value)); found.hasNext();)
        if (ids.count(found.next().captured(1).toStdString()) == 0)
            return false;
    return true;
}

// Leaves out the links, references and style declarations that name elements the drawing lacks.
void DropDanglingReferences(pugi::xml_node element, const std::unordered_set<std::string>& ids)
{
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;) {
        // The next attribute is fetched first, because removing the current one invalidates its
        // handle.
        const pugi::xml_attribute next = attribute.next_attribute();
        const std::string name = attribute.name();
        const std::string value = attribute.value();
        // A style is filtered one declaration at a time, so one dead reference does not cost the
        // rest: without an element "gone", "fill: url(#gone); stroke: red; " becomes "stroke: red;
        // ".
        if (name == "style") {
            std::string kept;
            for (const QString& declaration : QString::fromStdString(value).split(';'))
                if (!declaration.trimmed().isEmpty() && ReferencesHeld(declaration.toStdString(), ids))
                    kept += declaration.trimmed().toStdString() + "; ";
            attribute.set_value(kept.c_str());
        }
        // The substr(1) strips the leading "#" and needs a non-empty link, since it throws on an
        // empty string; CopySvgAttribute writes only links that begin with "#". Other attributes
        // are removed whole when a reference fails, and a style only when no declaration survived
        // above.
        if ((name == "xlink:href" && ids.count(value.substr(1)) == 0) || (name != "style" && !ReferencesHeld(value, ids)) ||
            (name == "style" && *attribute.value() == '\0'))
            element.remove_attribute(attribute);
        attribute = next;
    }
}

}  // namespace

bool SvgElementKept(const std::string& name)
{
    return Elements().count(name) > 0;
}

bool SvgHoldsText(const std::string& element)
{
    return element == "text" || element == "tspan" || element == "textPath" || element == "title" ||
           element == "desc";
}

// The element must already have its final name, because the name selects the rules that apply.
void CopySvgAttribute(pugi::xml_node element, const std::string& name, const std::string& value)
{
    if (name == "href" || name == "xlink:href") {
        // Both spellings end up as xlink:href, the one SVG 1.1 knows. The first accepted link
        // wins: adding a second would repeat an attribute, which XML forbids.
        if (!value.empty() && value[0] == '#' && LinksWithin(element.name()) && !element.attribute("xlink:href"))
            element.append_attribute("xlink:href") = Utf8XmlText(value).c_str();
    } else if (name == "style") {
        // A style with no acceptable declaration adds no attribute at all rather than an empty
        // one.
        const std::string css = SafeSvgStyle(value);
        if (!css.empty())
            element.append_attribute("style") = Utf8XmlText(css).c_str();
    } else if (AttributeKept(element.name(), name, value)) {
        element.append_attribute(name.c_str()) = Utf8XmlText(value).c_str();
    }
}

// The ids must be final before this call, since references are compared with them as they stand.
// The svg element itself is repaired too, but is never a candidate for removal.
void RepairSvg(pugi::xml_node svg)
{
    const std::unordered_set<std::string> ids = IdsIn(svg);
    // Depth first with an explicit stack: a drawing may nest as deep as its file allows.
    std::vector<pugi::xml_node> pending = {svg};
    // The order in which elements are taken does not matter, since each is mended from its own
    // attributes, its children and the fixed set of ids.
    while (!pending.empty()) {
        pugi::xml_node element = pending.back();
        pending.pop_back();
        for (pugi::xml_node child = element.first_child(); child;) {
            // Fetched before the child may be removed, since its handle is invalid afterwards.
            // Removal takes the child's whole subtree, so nothing below it is ever queued.
            const pugi::xml_node next = child.next_sibling();
            if (child.type() == pugi::node_element && DrawsNothing(child))
                element.remove_child(child);
            else if (child.type() == pugi::node_element)
                pending.push_back(child);
            child = next;
        }
        // The offset is added here because a stop that lacks one gives CopySvgAttribute nothing to
        // be called with.
        if (std::string(element.name()) == "stop" && !element.attribute("offset"))
            element.append_attribute("offset") = "0";
        DropDanglingReferences(element, ids);
    }
}

}  // namespace foliomake
