// Word documents in the Office Open XML format (.docx).
#pragma once

#include <string>

#include "page_content.h"

namespace foliomake {

struct DocxChoices {
    bool ignoreImages = false;  // leave pictures out
    bool ignoreLinks = false;   // links become their plain text
};

// The document as a reader sees it: its main part (named by the package's relationships) with
// headings, lists, tables, emphasis, links, breaks, pictures and notes, and its title and language;
// throws ConversionError.
void ReadDocx(const std::string& path, const DocxChoices& choices, PageContent& content);

}  // namespace foliomake
