// PDF documents.
#pragma once

#include <string>

#include "page_content.h"

namespace foliomake {

// The document's text as poppler's pdftotext gives it; throws ConversionError.
void ReadPdf(const std::string& path, PageContent& content);

}  // namespace foliomake
