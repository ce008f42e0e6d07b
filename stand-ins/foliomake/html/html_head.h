// What an HTML document says of itself: the title of its head and the language of its root.
#pragma once

#include <gumbo.h>

#include "page_content.h"

namespace foliomake {

// Gives the content the text of the document's title, blanks collapsed, and the language that
// its html element's lang (or xml:lang) names; html is the parser's root element.
void ReadDocumentInfo(const GumboNode* html, PageContent& content);

}  // namespace foliomake
