// Plain-text documents.
#pragma once

#include <string>

#include "page_content.h"

namespace foliomake {

// The file's paragraphs (separated by blank lines); throws ConversionError.
void ReadText(const std::string& path, PageContent& content);

}  // namespace foliomake
