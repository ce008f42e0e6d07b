// The drawing is parsed by pugixml and copied element by element into a new document, with the
// namespaces its prefixes stand for resolved: only SVG elements and XLink references are kept,
// so Inkscape's and other editors' own markup stays behind.
#include "pictures/svg_picture.h"

#include <algorithm>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "errors.h"
#include "pictures/svg_markup.h"
#include "book/xhtml_ids.h"
#include "xml_text.h"

namespace foliomake {
namespace {

using Namespaces = std::map<std::string, std::string>;  // prefix ("" for the default) to name

// Gives "xlink" for "xlink:href" and "" for "rect", the key under which Namespaces holds the
// default namespace.
std::string PrefixOf(const std::string& name)
{
    const size_t colon = name.find(':');
    return colon == std::string::npos ? "" : name.substr(0, colon);
}

// Gives "rect" for both "svg:rect" and "rect".
std::string LocalName(const std::string& name)
{
    const size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// The namespaces in scope on element: its parent's, with its own declarations over them.
std::shared_ptr<const Namespaces> NamespacesOf(pugi::xml_node element, const std::shared_ptr<const Namespaces>& parent)
{
    // Stays null until a declaration turns up, so an element that declares nothing shares its
    // parent's map instead of copying it.
    std::shared_ptr<Namespaces> own;
    for (pugi::xml_attribute attribute : element.attributes()) {
        const std::string name = attribute.name();
        if (name != "xmlns" && PrefixOf(name) != "xmlns")
            continue;
        // The copy keeps these declarations from leaking to siblings, which still use the parent's
        // map.
        if (!own)
            own = std::make_shared<Namespaces>(*parent);
        (*own)[name == "xmlns" ? "" : LocalName(name)] = attribute.value();
    }
    return own ? own : parent;
}

// An undeclared prefix gives "", which matches neither the SVG nor the XLink name, so its markup
// is left out.
std::string NamespaceOf(const std::string& prefix, const Namespaces& namespaces)
{
    const auto found = namespaces.find(prefix);
    return found == namespaces.end() ? "" : found->second;
}

// An element already copied whose children are still to do. The shared pointer keeps the map alive
// after the parent's entry has gone; the node handles own nothing, so both documents must outlive
// the stack.
struct Pending {
    pugi::xml_node from;
    pugi::xml_node to;
    std::shared_ptr<const Namespaces> namespaces;
};

// Unprefixed attributes belong to no namespace and go to the allow-list by name. Of the prefixed
// ones only XLink's href passes, whatever prefix the file binds: with xmlns:xl naming XLink,
// "xl:href" arrives as "xlink:href", while "inkscape:label" is dropped.
void CopyAttributes(pugi::xml_node from, pugi::xml_node to, const Namespaces& namespaces)
{
    for (pugi::xml_attribute attribute : from.attributes()) {
        const std::string name = attribute.name();
        const std::string prefix = PrefixOf(name);
        if (prefix.empty() && name != "xmlns")
            CopySvgAttribute(to, name, attribute.value());
        else if (prefix != "xmlns" && NamespaceOf(prefix, namespaces) == kXlinkNamespace && LocalName(name) == "href")
            CopySvgAttribute(to, "xlink:href", attribute.value());
    }
}

// Copies what the allow-list keeps of the drawing below from into to; iterative, since a drawing
// may nest as deep as its file allows.
void CopyDrawing(pugi::xml_node from, pugi::xml_node to, const std::shared_ptr<const Namespaces>& namespaces)
{
    CopyAttributes(from, to, *namespaces);
    std::vector<Pending> pending = {{from, to, namespaces}};
    while (!pending.empty()) {
        // Taken by value, because pop_back destroys the entry and the pushes below may move the
        // vector's storage.
        Pending element = pending.back();
        pending.pop_back();
        const bool holdsText = SvgHoldsText(element.to.name());
        for (pugi::xml_node child : element.from.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                // Text anywhere else, such as the indentation between shapes, is dropped. CDATA
                // becomes ordinary text, which is escaped on saving.
                if (holdsText)
                    element.to.append_child(pugi::node_pcdata).set_value(Utf8XmlText(child.value()).c_str());
                continue;
            }
            if (child.type() != pugi::node_element)
                continue;
            const std::shared_ptr<const Namespaces> inScope = NamespacesOf(child, element.namespaces);
            const std::string name = child.name();
            const std::string local = LocalName(name);
            // Skipping the child here also skips its subtree, so a shape inside a foreign or
            // unlisted element goes with it.
            if (NamespaceOf(PrefixOf(name), *inScope) != kSvgNamespace || !SvgElementKept(local))
                continue;
            // The local name is enough, since the new root makes SVG the default namespace:
            // "svg:rect" becomes "rect". Appending before queueing keeps siblings in document
            // order, although the last one's content is filled in first.
            pugi::xml_node copy = element.to.append_child(local.c_str());
            CopyAttributes(child, copy, *inScope);
            pending.push_back({child, copy, inScope});
        }
    }
}

}  // namespace

std::optional<std::string> SvgPicture(const std::string& bytes, const std::string& name)
{
    // No picture format starts with markup, and a drawing always does.
    size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // Only XML white space may come before the first "<"; empty or blank input ends at npos and is
    // not a drawing.
    start = bytes.find_first_not_of(" \t\r\n", start);
    if (start == std::string::npos || bytes[start] != '<')
        return std::nullopt;
    // Each tag needs a "<" and each attribute a "=", so the sum bounds what the parser can build,
    // and counting first means an oversized tree is never allocated. A group with one attribute
    // and an end tag counts 3: two "<" and one "=".
    const auto markup = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '<') +
                                            std::count(bytes.begin(), bytes.end(), '='));
    if (markup > kMostSvgMarkup)
        throw ConversionError(name + " holds more markup than a picture may (a million tags and attributes)");

    pugi::xml_document source;
    // The default options keep no comments, processing instructions or doctype in the tree, and
    // entities a drawing declares itself are not expanded.
    if (!source.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto))
        return std::nullopt;
    const pugi::xml_node root = source.document_element();
    const auto namespaces = NamespacesOf(root, std::make_shared<const Namespaces>());
    // The root's own declarations count, so a prefixed "svg:svg" is accepted when svg is bound to
    // the SVG namespace, and a bare "svg" without xmlns is not.
    if (LocalName(root.name()) != "svg" || NamespaceOf(PrefixOf(root.name()), *namespaces) != kSvgNamespace)
        return std::nullopt;

    pugi::xml_document drawing;
    pugi::xml_node declaration = drawing.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node svg = drawing.append_child("svg");
    // CopyAttributes leaves out the source's declarations, so the two the copy relies on are
    // written here: the default for element names and xlink for the links.
    svg.append_attribute("xmlns") = kSvgNamespace;
    svg.append_attribute("xmlns:xlink") = kXlinkNamespace;
    CopyDrawing(root, svg, namespaces);
    // Ids are settled before the repair, which gathers them and drops references that match none.
    MakeIdsUnique(svg);
    RepairSvg(svg);
    std::ostringstream out;
    // Raw output adds no indentation, which could otherwise show up as blanks inside text
    // elements.
    drawing.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return ValidUtf8(out.str());
}

}  // namespace foliomake
