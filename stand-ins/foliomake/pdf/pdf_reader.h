// PDF documents.
#pragma once

#include <string>

#include "page_content.h"

namespace foliomake {

// The document's text as poppler's pdftotext gives it, within a time bound that grows with its
// pages, and the title and language it declares; throws ConversionError.
void ReadPdf(const std::string& path, PageContent& content);

}  // namespace foliomake
