// HTML documents.
#pragma once

#include <string>

#include "page_content.h"

namespace foliomake {

struct HtmlChoices {
    bool ignoreImages = false;  // leave pictures out
    bool ignoreLinks = false;   // links become their plain text
};

// The document's body as a browser reads it, in its own encoding, brought into XHTML through the
// allow-list, with the pictures of its folder tree; throws ConversionError. Markup beyond the
// parser's bounds ends the run (html_tree.h).
void ReadHtml(const std::string& path, const HtmlChoices& choices, PageContent& content);

}  // namespace foliomake
