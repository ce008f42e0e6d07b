// A Word document's model written as the book's XHTML.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "docx/docx_model.h"
#include "docx/docx_numbering.h"
#include "docx/docx_reader.h"
#include "page_content.h"

namespace foliomake {

// The bytes of a picture part; nothing when the part is missing or beyond its bound.
using DocxPictures = std::function<std::optional<std::string>(const std::string& part)>;

// Paragraphs, headings (listed for the contents), lists, tables, emphasis, links, breaks,
// pictures and notes, into content.
void WriteDocx(const DocxDocument& document, const DocxNumbering& numbering, const DocxChoices& choices,
               const DocxPictures& pictures, PageContent& content);

}  // namespace foliomake
