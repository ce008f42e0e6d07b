// SVG files as pictures of a book, cleaned through the allow-list that drawings inline in a page
// pass (svg_markup.h), so that they run no script and fetch nothing, and mended as SVG 1.1
// requires, so that the book stays valid.
#pragma once

#include <optional>
#include <string>

namespace foliomake {

// At most this many tags and attributes, which bounds the memory the drawing's trees take.
constexpr size_t kMostSvgMarkup = 1000000;

// The cleaned SVG document when the bytes hold one (an XML document whose root is svg in the SVG
// namespace); nothing when they hold something else. Throws ConversionError naming name when the
// drawing holds more markup than kMostSvgMarkup.
std::optional<std::string> SvgPicture(const std::string& bytes, const std::string& name);

}  // namespace foliomake
