// Parses the page without decoding its references, decodes them itself (XHTML 1's named ones have
// no DTD to come from any more), then turns each XHTML element and attribute that HTML 5 dropped
// into its modern form or into CSS, or leaves it out. SVG and other islands are left as they are.
#include "book/epub2_page.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "book/character_references.h"
#include "css_direction.h"
#include "html/html_charset.h"
#include "html/html_markup.h"
#include "html/html_style.h"
#include "text_encoding.h"

namespace foliomake {
namespace {

const char kXhtmlNamespace[] = "http://www.w3.org/1999/xhtml";

// pugixml's defaults without parse_escapes, and with everything a page may hold besides elements.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_wconv_attribute | pugi::parse_eol |
                                   pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration |
                                   pugi::parse_doctype | pugi::parse_ws_pcdata;

bool OneOf(const std::string& name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&name](const char* known) { return name == known; });
}

// XHTML 1 attributes that HTML 5 dropped and that no CSS stands for; "*" is every element.
bool Dropped(const std::string& element, const std::string& attribute)
{
    static const std::set<std::pair<std::string, std::string>> kDropped = {
        {"*", "abbr"},
        {"*", "axis"},
        {"*", "background"},
        {"*", "char"},
        {"*", "charoff"},
        {"*", "compact"},
        {"*", "longdesc"},
        {"*", "rev"},
        {"a", "charset"},
        {"a", "coords"},
        {"a", "shape"},
        {"area", "nohref"},
        {"body", "alink"},
        {"body", "link"},
        {"body", "text"},
        {"body", "vlink"},
        {"head", "profile"},
        {"hr", "noshade"},
        {"html", "version"},
        {"iframe", "frameborder"},
        {"iframe", "marginheight"},
        {"iframe", "marginwidth"},
        {"iframe", "scrolling"},
        {"img", "name"},
        {"link", "charset"},
        {"link", "target"},
        {"meta", "scheme"},
        {"object", "archive"},
        {"object", "classid"},
        {"object", "codebase"},
        {"object", "codetype"},
        {"object", "declare"},
        {"object", "standby"},
        {"param", "type"},
        {"param", "valuetype"},
        {"pre", "width"},
        {"script", "charset"},
        {"script", "language"},
        {"table", "frame"},
        {"table", "rules"},
        {"table", "summary"},
        {"td", "scope"},
    };
    return kDropped.count({"*", attribute}) > 0 || kDropped.count({element, attribute}) > 0;
}

// HTML 4's presentational attributes, for which CSS stands.
bool Presentational(const std::string& element, const std::string& attribute)
{
    return OneOf(attribute, {"align", "valign", "bgcolor", "nowrap", "clear", "hspace", "vspace", "border",
                             "cellspacing", "width", "height"}) ||
           (element == "font" && OneOf(attribute, {"color", "face", "size"})) ||
           (element == "hr" && OneOf(attribute, {"color", "size"})) ||
           ((element == "ul" || element == "li") && attribute == "type");
}

// A width or height that HTML 5 keeps: a whole number of pixels on an embedded element.
bool KeptDimension(const std::string& element, const std::string& attribute, const std::string& value)
{
    return (attribute == "width" || attribute == "height") && OneOf(element, {"img", "iframe", "object", "embed"}) &&
           !value.empty() && std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An id HTML 5 takes: not empty, without blanks.
bool UsableId(const std::string& value)
{
    return !value.empty() && std::none_of(value.begin(), value.end(), [](unsigned char c) { return std::isspace(c); });
}

// Presentational CSS goes before the element's own style, which wins where both speak.
void PrependStyle(pugi::xml_node element, const std::string& css)
{
    if (css.empty())
        return;
    pugi::xml_attribute style = element.attribute("style");
    if (!style)
        style = element.append_attribute("style");
    std::string value = css + style.value();
    value.erase(value.find_last_not_of(' ') + 1);
    style = value.c_str();
}

// XHTML 1.1 lets columns stand in their table; HTML 5 wants them in a group.
void GroupColumns(pugi::xml_node table)
{
    pugi::xml_node group;
    for (pugi::xml_node child = table.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        if (std::strcmp(child.name(), "col") == 0) {
            if (!group)
                group = table.insert_child_before("colgroup", child);
            group.append_move(child);
        } else if (child.type() == pugi::node_element) {
            group = pugi::xml_node();
        }
        child = next;
    }
}

// Attributes that may lead to another page, SVG's xlink:href among them.
bool LinkAttribute(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return OneOf(colon ? colon + 1 : name, {"href", "src", "data", "cite"});
}

// Decodes every reference, relinks every link, and sorts the elements of XHTML from those of the
// islands (SVG, MathML, ePub 2's ops:switch), which keep their own vocabularies.
struct PageWalker : pugi::xml_tree_walker {
    explicit PageWalker(const Relink& relink) : relinked(relink) { }

    const Relink& relinked;
    std::vector<pugi::xml_node> xhtml;
    std::set<std::string> ids;
    bool svg = false;
    int islandDepth = -1;  // of the island the walk is in, or -1

    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() == pugi::node_pcdata)
            node.set_value(DecodeCharacterReferences(node.value()).c_str());
        if (node.type() != pugi::node_element)
            return true;
        for (pugi::xml_attribute attribute : node.attributes()) {
            const std::string value = DecodeCharacterReferences(attribute.value());
            attribute.set_value((LinkAttribute(attribute.name()) ? relinked(value) : value).c_str());
        }
        if (islandDepth >= 0 && depth() <= islandDepth)
            islandDepth = -1;
        const char* name = node.name();
        const pugi::xml_attribute space = node.attribute("xmlns");
        if (islandDepth < 0 && (std::strchr(name, ':') || (space && std::strcmp(space.value(), kXhtmlNamespace) != 0)))
            islandDepth = depth();
        const char* colon = std::strrchr(name, ':');
        svg = svg || std::strcmp(colon ? colon + 1 : name, "svg") == 0;
        if (node.attribute("id"))
            ids.insert(node.attribute("id").value());
        if (islandDepth < 0)
            xhtml.push_back(node);
        return true;
    }
};

class Upgrade {
public:
    explicit Upgrade(PageWalker& page) : page_(page) { }

    void Run()
    {
        for (pugi::xml_node element : page_.xhtml)
            UpgradeElement(element);
        for (pugi::xml_node element : unwrapped_) {
            while (pugi::xml_node child = element.first_child())
                element.parent().insert_move_before(child, element);
            element.parent().remove_child(element);
        }
        for (pugi::xml_node element : removed_)
            element.parent().remove_child(element);
    }

    bool scripted() const { return scripted_; }
    bool rightToLeftLost() const { return rightToLeftLost_; }

private:
    void UpgradeElement(pugi::xml_node element)
    {
        const std::string name = element.name();
        scripted_ = scripted_ || name == "script";
        // What a pragma of the page would say is said by the book, or by the page's XML itself.
        const bool pragma = name == "meta" && element.attribute("http-equiv") &&
                            Lower(element.attribute("http-equiv").value()) != "default-style";
        if (pragma || OneOf(name, {"basefont", "isindex"}) ||
            (name == "param" && std::strcmp(element.parent().name(), "applet") == 0)) {
            removed_.push_back(element);
            return;
        }
        // An applet's content is what a reader without Java saw.
        if (name == "applet") {
            unwrapped_.push_back(element);
            return;
        }
        std::string css;
        // The obsolete elements an ePub 2 page may hold become what HTML documents' do.
        const ElementRule rule = HtmlElementRule(name);
        if (OneOf(name, {"acronym", "big", "center", "dir", "font", "strike", "tt"}) &&
            rule.treatment == Treatment::Rename) {
            element.set_name(rule.name);
            css += rule.style;
        }
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;) {
            const pugi::xml_attribute next = attribute.next_attribute();
            const std::string key = attribute.name();
            const std::string value = attribute.value();
            if (name == "a" && key == "name") {
                if (!element.attribute("id") && UsableId(value) && page_.ids.insert(value).second)
                    element.append_attribute("id") = value.c_str();
                element.remove_attribute(attribute);
            } else if (name == "table" && key == "cellpadding") {
                cellPadding_[element] = CellPaddingCss(value);
                element.remove_attribute(attribute);
            } else if (Dropped(name, key)) {
                element.remove_attribute(attribute);
            } else if (Presentational(name, key) && !KeptDimension(name, key, value)) {
                css += PresentationalCss(name, key, value);
                element.remove_attribute(attribute);
            }
            attribute = next;
        }
        if (name == "table")
            GroupColumns(element);
        if (name == "td" || name == "th")
            css += CellPaddingOf(element);
        if (name == "style")
            LeaveOutBidi(element);
        MoveDirectionToDir(element);
        PrependStyle(element, css);
    }

    // ePub 3's CSS has no direction and unicode-bidi; a style sheet's are left out. Its text may
    // come in pieces (a CDATA section between the CSS comments that hide it from HTML), read as one.
    void LeaveOutBidi(pugi::xml_node style)
    {
        std::string text;
        std::vector<pugi::xml_node> pieces;
        for (pugi::xml_node child : style.children())
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                text += child.value();
                pieces.push_back(child);
            }
        const CssWithoutBidi kept = WithoutBidi(text, CssText::StyleSheet);
        if (kept.css.size() == text.size())
            return;
        rightToLeftLost_ = rightToLeftLost_ || kept.rightToLeft;
        style.insert_child_before(pugi::node_pcdata, pieces.front()).set_value(kept.css.c_str());
        for (pugi::xml_node piece : pieces)
            style.remove_child(piece);
    }

    // As in HTML documents, a style attribute's direction becomes the element's dir.
    static void MoveDirectionToDir(pugi::xml_node element)
    {
        pugi::xml_attribute style = element.attribute("style");
        if (!style)
            return;
        const CssWithoutBidi kept = WithoutBidi(style.value(), CssText::Declarations);
        if (kept.css.size() == std::strlen(style.value()))
            return;
        SetDirection(element, kept.direction);
        if (std::all_of(kept.css.begin(), kept.css.end(), [](unsigned char c) { return std::isspace(c); }))
            element.remove_attribute(style);
        else
            style = kept.css.c_str();
    }

    // The padding its table's cellpadding gives a cell: the table is the row's parent, or the
    // parent of the row's group.
    std::string CellPaddingOf(pugi::xml_node cell) const
    {
        pugi::xml_node table = cell.parent().parent();
        if (std::strcmp(table.name(), "table") != 0)
            table = table.parent();
        const auto found = cellPadding_.find(table);
        return found == cellPadding_.end() ? "" : found->second;
    }

    PageWalker& page_;
    bool scripted_ = false;
    bool rightToLeftLost_ = false;
    std::map<pugi::xml_node, std::string> cellPadding_;
    std::vector<pugi::xml_node> removed_;
    std::vector<pugi::xml_node> unwrapped_;
};

}  // namespace

std::optional<Xhtml5Page> UpgradeEpub2Page(const std::string& page, const Relink& relinked)
{
    // An ePub's pages are UTF-8 or UTF-16, but older tools wrote what they declared, Latin-1 among
    // them. Only the XML declaration declares: a meta element's charset means nothing to XML.
    const std::string declaration = page.rfind("<?xml", 0) == 0 ? page.substr(0, page.find("?>")) : "";
    const std::string utf8 = DecodeDocument(page, DeclaredCharset(declaration), "UTF-8");
    pugi::xml_document document;
    if (!document.load_buffer(utf8.data(), utf8.size(), kParseOptions, pugi::encoding_utf8))
        return std::nullopt;
    // The page gets the declaration of its new encoding and XHTML 5's doctype.
    for (pugi::xml_node node = document.first_child(); node;) {
        const pugi::xml_node next = node.next_sibling();
        if (node.type() == pugi::node_declaration || node.type() == pugi::node_doctype)
            document.remove_child(node);
        node = next;
    }

    PageWalker walker(relinked);
    document.traverse(walker);
    Upgrade upgrade(walker);
    upgrade.Run();

    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n";
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return Xhtml5Page{out.str(), walker.svg, upgrade.scripted(), upgrade.rightToLeftLost()};
}

}  // namespace foliomake
