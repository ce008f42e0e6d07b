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

// The text of an element: every text and CDATA piece in it, of nested elements too, in document
// order, however comments and processing instructions split them. Walked without recursion, so
// that no nesting inside a value can exhaust the stack.
std::string ElementText(const pugi::xml_node& element)
{
    std::string text;
    pugi::xml_node node = element;
    for (;;) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata || BeginsWithText(node))
            text += node.value();
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != element && !node.next_sibling())
            node = node.parent();
        if (node == element)
            return text;
        node = node.next_sibling();
    }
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
    for (pugi::xml_node node = element.first_child(); node; node = node.next_sibling()) {
        if (!HasName(node, "key"))
            throw std::runtime_error("Plist: XML dictionary key expected but not found");
        std::string key = ElementText(node);
        node = node.next_sibling();
        if (!node)
            throw std::runtime_error("Plist: XML dictionary value expected for key " + key + "but not found");
        if (HasName(node, "key"))
            throw std::runtime_error("Plist: XML dictionary value expected for key " + key +
                                     "but found another key node");
        PlistValue value = ParseXmlNode(node, depth);
        // Keys mostly come in order: the end is the place to look first. A repeated key keeps
        // its last value.
        dict.try_emplace(dict.end(), std::move(key))->second = std::move(value);
    }
    return dict;
}

PlistArray ParseXmlArray(const pugi::xml_node& element, int depth)
{
    PlistArray array;
    if (BeginsWithWords(element))
        ThrowTextNode();
    for (pugi::xml_node node = element.first_child(); node; node = node.next_sibling())
        array.push_back(ParseXmlNode(node, depth));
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
// tree is built: each takes some ten times its bytes. A "<" in a comment or a CDATA section counts
// too, which only a document far beyond any catalogue could make matter.
void CountStartTags(const char* data, int64_t size)
{
    const char* const end = data + size;
    uint64_t tags = 0;
    for (const char* at = data; (at = static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(end - at))));) {
        ++at;
        if (at != end && *at != '/' && *at != '!' && *at != '?' && ++tags > kMaxPlistValues)
            throw TooManyXmlElements();
    }
}

}  // namespace

PlistValue ParseXmlPlist(const char* data, int64_t size)
{
    // Catalogues are plain documents, and their element tree would take more time and memory
    // than the values made from it.
    PlistValue root;
    if (ReadPlainXmlPlist(data, size, root))
        return root;
    CountStartTags(data, size);
    // The tree is parsed where it lies, which changes the bytes.
    std::vector<char> copy(data, data + size);
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer_inplace(
        copy.data(), copy.size(), pugi::parse_default | pugi::parse_embed_pcdata | pugi::parse_ws_pcdata_single,
        pugi::encoding_auto);
    if (!result)
        throw std::runtime_error(std::string("Plist: XML parsed with error ") + result.description());
    pugi::xml_node plist;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && HasName(node, "plist")) {
            plist = node;
            break;
        }
    }
    if (BeginsWithText(plist))
        ThrowTextNode();
    return ParseXmlNode(plist.first_child(), 0);
}
