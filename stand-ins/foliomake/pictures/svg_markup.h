// The SVG a book may hold, drawn inline in a page or kept as a picture of its own: an allow-list of
// drawing elements, each with the attributes SVG 1.1 gives it, and the mending of what SVG 1.1
// requires that drawings often lack. Nothing that runs a script or fetches another document passes.
#pragma once

#include <pugixml.hpp>
#include <string>

namespace foliomake {

extern const char kSvgNamespace[];
extern const char kXlinkNamespace[];

// Whether an SVG element of that name (as SVG spells it) is kept; the others are left out with
// their content.
bool SvgElementKept(const std::string& name);

// Whether text directly inside the element is kept (text, tspan, textPath, title, desc).
bool SvgHoldsText(const std::string& element);

// Appends the attribute to a kept SVG element when the allow-list keeps it: an attribute SVG 1.1
// gives that element, an enumerated one only with one of its keywords, a link ("href" or
// "xlink:href") only to a place in the same document, and of a style attribute the presentation
// properties whose values fetch nothing.
void CopySvgAttribute(pugi::xml_node element, const std::string& name, const std::string& value);

// Mends the drawing below svg for SVG 1.1: a gradient stop without an offset gets offset 0, the
// one SVG gives it; a shape without its geometry, which draws nothing, is left out; so are a link
// and a url() reference to an element the drawing does not hold.
void RepairSvg(pugi::xml_node svg);

}  // namespace foliomake
