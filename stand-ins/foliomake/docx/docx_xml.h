// Word's XML as the .docx readers take it: elements and attributes by local name, on/off values,
// text made fit for the book, and the branch of markup-compatibility content to read.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace foliomake {

// Word's elements carry the "w:" prefix by custom only; names are compared without prefixes.
// An element's name without its prefix; "" for any other node.
std::string_view LocalNameOf(const pugi::xml_node& node);
bool LocalNameIs(const pugi::xml_node& node, const char* name);
// The first child element of that local name.
pugi::xml_node ChildNamed(const pugi::xml_node& node, const char* name);
// The value of the attribute of that local name ("val" finds w:val), "" when it has none.
const char* AttributeNamed(const pugi::xml_node& node, const char* name);
// Whether the element has an attribute of that local name.
bool HasAttributeNamed(const pugi::xml_node& node, const char* name);
// The attribute's whole number, brought within low and high; low when it holds none.
long NumberNamed(const pugi::xml_node& node, const char* name, long low, long high);

// An on/off property such as <w:b/> or <w:b w:val="0"/>: on unless its value says off.
bool IsOn(const pugi::xml_node& property);

// Text of a part as the book may hold it: valid UTF-8 (a malformed sequence becomes U+FFFD)
// without the characters XML forbids.
std::string BookText(const char* text);

// Of an mc:AlternateContent element, the branch to read: the first mc:Choice whose required
// namespaces are all understood, else the mc:Fallback; a null node when neither is there.
pugi::xml_node ChosenBranch(const pugi::xml_node& alternateContent);

}  // namespace foliomake
