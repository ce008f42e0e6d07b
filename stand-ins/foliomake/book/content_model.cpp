// Works bottom-up, so that an element judges its children as they will be written. The depth is
// bounded by the reader's flattening.
#include "book/content_model.h"

#include <cstring>
#include <string>

#include "pictures/svg_markup.h"

namespace foliomake {
namespace {

// Changes a pugixml tree in place so that its nesting fits what XHTML lets elements hold.
// RepairContentModel starts Repair on the element children of root, and Repair calls itself for
// their children. On the way down it hands on a Context, fits the element to its parent and wraps
// strays in lists. On the way up each call tells its parent whether it left a block there, and the
// parent may then have to change too. Names are compared exactly, so they must be in lower case.
bool OneOf(const char* name, std::initializer_list<const char*> names)
{
    for (const char* known : names)
        if (std::strcmp(name, known) == 0)
            return true;
    return false;
}

// Flow content that phrasing content may not hold.
bool Block(const char* name)
{
    return OneOf(name, {"address", "article", "aside", "blockquote", "div", "dl", "fieldset", "figure", "footer",
                        "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr", "nav", "ol", "p", "pre", "section",
                        "table", "ul", "li", "dd", "dt", "figcaption", "caption", "legend"});
}

// Repair renames these once they hold a block; elements not listed, such as div and li, may keep
// theirs.
bool PhrasingOnly(const char* name)
{
    return OneOf(name, {"p",   "h1",  "h2",   "h3",   "h4",  "h5",   "h6",  "pre",  "span", "b",    "i",
                        "u",   "s",   "em",   "strong", "small", "sub", "sup", "code", "kbd",  "samp", "var",
                        "cite", "dfn", "abbr", "q",    "mark", "bdi",  "bdo", "legend", "dt", "rt", "rp", "ruby"});
}

// These may hold what their parent may, so Repair answers for them by their content and not by
// their name.
bool Transparent(const char* name)
{
    return OneOf(name, {"a", "ins", "del"});
}

// The CSS a phrasing element carries when it becomes a div.
const char* StyleOf(const char* name)
{
    static const struct {
        const char* name;
        const char* style;
    } kStyles[] = {
        {"b", "font-weight: bold; "},
        {"strong", "font-weight: bold; "},
        {"i", "font-style: italic; "},
        {"em", "font-style: italic; "},
        {"cite", "font-style: italic; "},
        {"dfn", "font-style: italic; "},
        {"var", "font-style: italic; "},
        {"code", "font-family: monospace; "},
        {"kbd", "font-family: monospace; "},
        {"samp", "font-family: monospace; "},
        {"u", "text-decoration: underline; "},
        {"s", "text-decoration: line-through; "},
        {"small", "font-size: smaller; "},
        {"sub", "font-size: smaller; vertical-align: sub; "},
        {"sup", "font-size: smaller; vertical-align: super; "},
        {"mark", "background-color: yellow; "},
        {"pre", "white-space: pre; font-family: monospace; "},
        {"h1", "font-weight: bold; font-size: 2em; "},
        {"h2", "font-weight: bold; font-size: 1.5em; "},
        {"h3", "font-weight: bold; font-size: 1.17em; "},
        {"h4", "font-weight: bold; "},
        {"h5", "font-weight: bold; font-size: 0.83em; "},
        {"h6", "font-weight: bold; font-size: 0.67em; "},
    };
    for (const auto& known : kStyles)
        if (std::strcmp(name, known.name) == 0)
            return known.style;
    // An element without an entry, such as span, becomes a div with no added CSS.
    return "";
}

void BecomeDiv(pugi::xml_node element)
{
    // Taken before set_name, since the CSS is found by the old name.
    const std::string css = StyleOf(element.name());
    element.set_name("div");
    if (css.empty())
        return;
    pugi::xml_attribute style = element.attribute("style");
    if (!style)
        style = element.append_attribute("style");
    // A b with the style "color: red" gets "font-weight: bold; color: red". The texts in kStyles
    // end in "; " so that they can be joined this way, and the element's own declarations come
    // last and win.
    style.set_value((css + style.value()).c_str());
}

// True for text of nothing but XML's blanks. A no-break space is not among them and counts as
// content.
bool Ignorable(pugi::xml_node node)
{
    if (node.type() != pugi::node_pcdata)
        return false;
    for (const char* c = node.value(); *c; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
            return false;
    return true;
}

// Wraps every run of children other than the allowed ones into a new element of that name.
void WrapStrays(pugi::xml_node list, std::initializer_list<const char*> allowed, const char* wrapper)
{
    pugi::xml_node child = list.first_child();
    while (child) {
        // Blanks between items stay where they are; those inside a run of strays move along with
        // it.
        if (Ignorable(child) || (child.type() == pugi::node_element && OneOf(child.name(), allowed))) {
            child = child.next_sibling();
            continue;
        }
        // For a ul holding "x", a b and then an li, one new li takes both "x" and the b and stands
        // before the old li.
        pugi::xml_node item = list.insert_child_before(wrapper, child);
        if (std::strcmp(wrapper, "li") == 0)
            item.append_attribute("style") = "list-style-type: none; ";
        while (child && !(child.type() == pugi::node_element && OneOf(child.name(), allowed))) {
            // Read before the move, after which child's siblings are those inside item.
            pugi::xml_node next = child.next_sibling();
            item.append_move(child);
            child = next;
        }
    }
}

// Passes over text and comments; gives a null node when no element follows.
pugi::xml_node NextElement(pugi::xml_node node)
{
    do
        node = node.next_sibling();
    while (node && node.type() != pugi::node_element);
    return node;
}

// A list of terms is groups of terms each followed by descriptions: an empty term goes before a
// description that has none, an empty description after terms that have none.
void PairTerms(pugi::xml_node list)
{
    // Both are false only until the first element is met, so an empty dt is added at most once, to
    // a list that begins with a dd.
    bool afterTerm = false, afterDescription = false;
    for (pugi::xml_node child = list.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const bool term = std::strcmp(child.name(), "dt") == 0;
        if (!term && !afterTerm && !afterDescription)
            list.insert_child_before("dt", child);
        afterTerm = term;
        afterDescription = !term;
        const pugi::xml_node next = NextElement(child);
        // By now the element children are only dt and dd, so this holds just for a dt that is the
        // last of them. child moves on to the new dd, which the loop then steps past.
        if (term && (!next || std::strcmp(next.name(), "dt") != 0) && (!next || std::strcmp(next.name(), "dd") != 0))
            child = list.insert_child_after("dd", child);
    }
}

// What an element's ancestors mean for it. Repair takes it by value, so a flag set in one element
// reaches its descendants but not its siblings.
struct Context {
    bool inLink = false;
    bool inHeaderOrFooter = false;
    bool inAddress = false;
};

// Text does not count: a figcaption after loose text is still first when no element comes before
// it.
bool FirstOrLastElement(pugi::xml_node element)
{
    const pugi::xml_node parent = element.parent();
    pugi::xml_node first = parent.first_child(), last = parent.last_child();
    while (first && first.type() != pugi::node_element)
        first = first.next_sibling();
    while (last && last.type() != pugi::node_element)
        last = last.previous_sibling();
    return element == first || element == last;
}

// Elements that belong under one kind of parent become divs anywhere else.
void PlaceByParent(pugi::xml_node element)
{
    const char* name = element.name();
    const char* parent = element.parent().name();
    if ((std::strcmp(name, "li") == 0 && !OneOf(parent, {"ul", "ol"})) ||
        (OneOf(name, {"dt", "dd"}) && std::strcmp(parent, "dl") != 0) ||
        (std::strcmp(name, "figcaption") == 0 && !(std::strcmp(parent, "figure") == 0 && FirstOrLastElement(element))) ||
        (std::strcmp(name, "legend") == 0 && !(std::strcmp(parent, "fieldset") == 0 && FirstOrLastElement(element))))
        BecomeDiv(element);
    else if (OneOf(name, {"rt", "rp"}) && std::strcmp(parent, "ruby") != 0)
        element.set_name("span");
    // A value sets the number of an item, which means nothing in a ul.
    if (std::strcmp(element.name(), "li") == 0 && std::strcmp(parent, "ol") != 0)
        element.remove_attribute("value");
}

// Mends the element and its descendants; true when the element, as its parent sees it, is a
// block that phrasing content may not hold.
bool Repair(pugi::xml_node element, Context context)
{
    if (std::strcmp(element.name(), "svg") == 0)
        RepairSvg(element);
    // Drawings and formulas have their own vocabularies, so the rules below are not applied inside
    // them, and to their parent they count as phrasing content.
    if (std::strcmp(element.name(), "svg") == 0 || std::strcmp(element.name(), "math") == 0)
        return false;
    if (std::strcmp(element.name(), "a") == 0) {
        if (context.inLink)
            element.set_name("span");
        // Set after the test, so that an element is not taken for its own ancestor; the header and
        // address flags below follow the same order.
        context.inLink = true;
    }
    if (OneOf(element.name(), {"header", "footer"})) {
        if (context.inHeaderOrFooter || context.inAddress)
            element.set_name("div");
        context.inHeaderOrFooter = true;
    }
    // An address holds no headings, sections or addresses.
    if (context.inAddress && OneOf(element.name(), {"address", "article", "aside", "nav", "section", "h1", "h2",
                                                    "h3", "h4", "h5", "h6"}))
        BecomeDiv(element);
    if (std::strcmp(element.name(), "address") == 0)
        context.inAddress = true;
    PlaceByParent(element);
    // Done before the children are visited, so that the new items pass through Repair as well.
    if (OneOf(element.name(), {"ul", "ol"}))
        WrapStrays(element, {"li"}, "li");
    else if (std::strcmp(element.name(), "dl") == 0)
        WrapStrays(element, {"dt", "dd"}, "dd");

    // Repair stands to the left of || below so that it runs for each child; the other way round,
    // the first block found would keep later siblings from being mended.
    bool holdsBlocks = false;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            holdsBlocks = Repair(child, context) || holdsBlocks;
    // Has to follow the children's repair, which may turn a dt into a dd: if that was the list's
    // first element, an empty dt must now go before it.
    if (std::strcmp(element.name(), "dl") == 0)
        PairTerms(element);
    // PlaceByParent has left a dt only inside a dl, where a div would be a stray; as a dd it can
    // keep its blocks.
    if (holdsBlocks && std::strcmp(element.name(), "dt") == 0) {
        element.set_name("dd");
        return true;
    }
    // With a div in a b in an i, the b becomes a bold div and answers true, so the i becomes an
    // italic div in turn.
    if (holdsBlocks && PhrasingOnly(element.name())) {
        BecomeDiv(element);
        return true;
    }
    // A link around a div counts as a block, a link around plain text does not.
    if (Transparent(element.name()))
        return holdsBlocks;
    return Block(element.name());
}

}  // namespace

// root is not renamed or wrapped; its name only serves to place its children. The Context starts
// empty, so a link or address around root is not taken into account.
void RepairContentModel(pugi::xml_node root)
{
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            Repair(child, {});
}

}  // namespace foliomake
