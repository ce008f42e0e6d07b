// The ids of a content document made valid and unique.
#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>

namespace foliomake {

// Gives every id below root the form of an XML name without colons and makes it unique ("x",
// "x-2", ...). Returns each id as the document had it to the id of its first holder.
std::map<std::string, std::string> MakeIdsUnique(pugi::xml_node root);

}  // namespace foliomake
