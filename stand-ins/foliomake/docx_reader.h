// Word documents in the Office Open XML format (.docx).
#pragma once

#include <string>

#include "page_content.h"

namespace foliomake {

// The paragraphs of word/document.xml; throws ConversionError.
void ReadDocx(const std::string& path, PageContent& content);

}  // namespace foliomake
