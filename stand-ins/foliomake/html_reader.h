// HTML documents.
#pragma once

#include <string>

#include "page_content.h"

namespace foliomake {

struct HtmlChoices {
    bool ignoreImages = false;  // leave pictures out
    bool ignoreLinks = false;   // links become their plain text
};

// The document's body made well-formed, with the pictures it refers to by relative paths;
// throws ConversionError.
void ReadHtml(const std::string& path, const HtmlChoices& choices, PageContent& content);

}  // namespace foliomake
