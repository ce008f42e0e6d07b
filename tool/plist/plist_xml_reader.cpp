#include "plist/plist_xml_reader.h"

#include <cstring>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "plist/plist_base64.h"
#include "plist/plist_limits.h"
#include "plist/plist_xml_numbers.h"
#include "plist/plist_xml_plain_reader.h"
#include "plist/plist_xml_tree_memory.h"

namespace {

PlistValue ParseXmlNode(const pugi::xml_node& node, int depth);

// Text that comes before any child node is kept in the element itself rather than in a node of
// its own (parse_embed_pcdata): a third fewer nodes for a catalogue.
bool BeginsWithText(const pugi::xml_node& element)
{
    return element.text().data() == element;
}

// Spaces that are an element's only content are kept (parse_ws_pcdata_single), so that a string
// of blanks reads as itself; in a container they are only layout.
bool BeginsWithWords(const pugi::xml_node& element)
{
    if (!BeginsWithText(element))
        return false;
    for (const char* at = element.value(); *at; ++at) {
        if (*at != ' ' && *at != '\t' && *at != '\n' && *at != '\r')
            return true;
    }
    return false;
}

// Calls take(piece) for every text and CDATA piece of an element, of nested elements too, in
// document order, however comments and processing instructions split them. Walked without
// recursion, so that no nesting inside a value can exhaust the stack.
template <typename Take> void ForEachTextPiece(const pugi::xml_node& element, Take take)
{
    pugi::xml_node node = element;
    for (;;) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata || BeginsWithText(node))
            take(node.value());
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != element && !node.next_sibling())
            node = node.parent();
        if (node == element)
            return;
        node = node.next_sibling();
    }
}

// The text of an element, in room of its own size: one of millions of pieces would otherwise
// take twice its size.
std::string ElementText(const pugi::xml_node& element)
{
    size_t size = 0;
    ForEachTextPiece(element, [&size](const char* piece) { size += std::strlen(piece); });
    std::string text;
    text.reserve(size);
    ForEachTextPiece(element, [&text](const char* piece) { text += piece; });
    return text;
}

// Frees a node whose value is built, with everything below it, so that the tree shrinks as the
// values grow: at no time do both take their whole room. Leaves go first, one at a time, so that
// no removal recurses, however deep the node's content.
void FreeNode(const pugi::xml_node& node)
{
    pugi::xml_node at = node;
    for (;;) {
        while (at.first_child())
            at = at.first_child();
        if (at == node)
            break;
        pugi::xml_node parent = at.parent();
        parent.remove_child(at);
        at = parent;
    }
    node.parent().remove_child(node);
}

// Text where a container's first element belongs.
[[noreturn]] void ThrowTextNode()
{
    throw std::runtime_error("Plist: XML unknown node type ");
}

bool HasName(const pugi::xml_node& node, const char* name)
{
    return std::strcmp(node.name(), name) == 0;
}

PlistDict ParseXmlDict(const pugi::xml_node& element, int depth)
{
    PlistDict dict;
    if (BeginsWithWords(element))
        throw std::runtime_error("Plist: XML dictionary key expected but not found");
    for (pugi::xml_node node = element.first_child(); node;) {
        if (!HasName(node, "key"))
            throw std::runtime_error("Plist: XML dictionary key expected but not found");
        std::string key = ElementText(node);
        const pugi::xml_node valueNode = node.next_sibling();
        if (!valueNode)
            throw std::runtime_error("Plist: XML dictionary value expected for key " + key + "but not found");
        if (HasName(valueNode, "key"))
            throw std::runtime_error("Plist: XML dictionary value expected for key " + key +
                                     "but found another key node");
        PlistValue value = ParseXmlNode(valueNode, depth);
        // Keys mostly come in order: the end is the place to look first. A repeated key keeps
        // its last value.
        dict.try_emplace(dict.end(), std::move(key))->second = std::move(value);
        const pugi::xml_node next = valueNode.next_sibling();
        FreeNode(node);
        FreeNode(valueNode);
        node = next;
    }
    return dict;
}

PlistArray ParseXmlArray(const pugi::xml_node& element, int depth)
{
    if (BeginsWithWords(element))
        ThrowTextNode();
    size_t count = 0;
    for (pugi::xml_node node = element.first_child(); node; node = node.next_sibling())
        ++count;
    PlistArray array;
    array.reserve(count);
    for (pugi::xml_node node = element.first_child(); node;) {
        array.push_back(ParseXmlNode(node, depth));
        const pugi::xml_node next = node.next_sibling();
        FreeNode(node);
        node = next;
    }
    return array;
}

// depth counts the containers around node.
PlistValue ParseXmlNode(const pugi::xml_node& node, int depth)
{
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) {
        if (depth == kMaxPlistNesting)
            ThrowNestedTooDeep();
        return ParseXmlDict(node, depth + 1);
    }
    if (std::strcmp(name, "array") == 0) {
        if (depth == kMaxPlistNesting)
            ThrowNestedTooDeep();
        return ParseXmlArray(node, depth + 1);
    }
    if (std::strcmp(name, "string") == 0)
        return ElementText(node);
    if (std::strcmp(name, "integer") == 0)
        return ReadXmlInteger(ElementText(node).c_str());
    if (std::strcmp(name, "real") == 0)
        return ReadXmlReal(ElementText(node).c_str());
    if (std::strcmp(name, "false") == 0)
        return false;
    if (std::strcmp(name, "true") == 0)
        return true;
    if (std::strcmp(name, "data") == 0)
        return Base64Decode(ElementText(node).c_str());
    if (std::strcmp(name, "date") == 0)
        return ParseXmlDateText(ElementText(node).c_str());
    throw std::runtime_error(std::string("Plist: XML unknown node type ") + name);
}

// Refuses a document of more start tags than the readers' limit of values before its element
// tree is built. A "<" in a comment or a CDATA section counts too, which only a document far
// beyond any catalogue could make matter. The zero bytes of UTF-16 and UTF-32 are passed over.
void CountStartTags(const std::vector<char>& document)
{
    const char* at = document.data();
    const char* const end = at + document.size();
    uint64_t tags = 0;
    while ((at = static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(end - at))))) {
        ++at;
        while (at != end && *at == '\0')
            ++at;
        if (at != end && *at != '/' && *at != '!' && *at != '?' && ++tags > kMaxPlistValues)
            throw TooManyXmlElements();
    }
}

// The room of a pugixml node, 64 bytes, and its share of the page that holds it; an attribute
// takes less.
const uint64_t kTreeNodeBytes = 65;

}  // namespace

PlistValue ParseXmlPlist(const char* data, int64_t size)
{
    // Catalogues are plain documents, and their element tree would take more time and memory
    // than the values made from it.
    PlistValue root;
    if (ReadPlainXmlPlist(data, size, root))
        return root;
    std::vector<char> copy(data, data + size);
    return ParseXmlTree(copy);
}

PlistValue ParseXmlTree(std::vector<char>& document)
{
    CountStartTags(document);
    // Every piece the tree holds counts, elements or not: an empty CDATA section takes five times
    // its bytes, a comment that splits text as much for the text after it.
    pugi::xml_document tree;
    pugi::xml_parse_result result;
    {
        const TreeMemoryBudget budget(kMaxPlistValues * kTreeNodeBytes);
        result = tree.load_buffer_inplace(document.data(), document.size(),
                                          pugi::parse_default | pugi::parse_embed_pcdata | pugi::parse_ws_pcdata_single,
                                          pugi::encoding_auto);
        if (budget.exceeded())
            throw TooManyXmlElements();
    }
    if (!result)
        throw std::runtime_error(std::string("Plist: XML parsed with error ") + result.description());
    pugi::xml_node plist;
    for (pugi::xml_node node = tree.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && HasName(node, "plist")) {
            plist = node;
            break;
        }
    }
    if (BeginsWithText(plist))
        ThrowTextNode();
    return ParseXmlNode(plist.first_child(), 0);
}
