// The content models of XHTML, which the HTML parser does not keep to: <b><div>, <p><table> in
// quirks mode, text between list items, list items without a list.
#pragma once

#include <pugixml.hpp>

namespace foliomake {

// Mends every element below root: an element that may hold only phrasing content but holds
// blocks becomes a div with the CSS of its kind; what a list holds besides its items is wrapped in
// items; list items, terms and captions away from their lists and figures become divs; a link
// inside a link, a header inside a header and a heading inside an address lose what makes them so;
// drawings are mended as SVG 1.1 requires (svg_markup.h).
void RepairContentModel(pugi::xml_node root);

}  // namespace foliomake
