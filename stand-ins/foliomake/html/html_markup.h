// The allow-list of what an HTML document may bring into a book: the ePub 3 content elements and
// attributes, with HTML 4's obsolete elements turned into their modern equivalents, and the
// MathML that keeps its namespace.
#pragma once

#include <string>

namespace foliomake {

enum class Treatment {
    Keep,    // the element as it is
    Rename,  // as another element, with some CSS: center as a centred div, tt as code, font as span
    Unwrap,  // its content without it: unknown elements, forms, the fallback of media and objects
    Drop,    // neither it nor its content: scripts, styles, embedded objects, form controls, frames
};

struct ElementRule {
    Treatment treatment;
    const char* name = nullptr;  // Rename: the element it becomes
    const char* style = "";      // Rename: the CSS that it carries
};

// What becomes of an HTML element of that (lower-case) name.
ElementRule HtmlElementRule(const std::string& name);

// Whether a kept HTML element keeps the attribute with that value: the global class, title, lang
// and dir, and the attributes of its own that ePub 3 allows, with values of their proper form.
// The attributes that need more than a look at their value (id, href, src, name, style, cite and
// the presentational ones) are the reader's.
bool KeepsAttribute(const std::string& element, const std::string& attribute, const std::string& value);

// Whether a value of an SVG or MathML attribute or property refers only to places in the same
// document: every url( goes on with "#".
bool LocalReferencesOnly(const std::string& value);

// Whether a MathML element of that name is kept; the others are left out with their content. The
// SVG allow-list is svg_markup.h's.
bool MathElementKept(const std::string& name);
// Whether a MathML attribute is kept; links and references to other documents never are.
bool MathAttributeKept(const std::string& name, const std::string& value);

}  // namespace foliomake
