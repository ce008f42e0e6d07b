// Rich Text Format documents.
#pragma once

#include <string>

#include "page_content.h"

namespace foliomake {

// The document's text, paragraph by paragraph; throws ConversionError.
void ReadRtf(const std::string& path, PageContent& content);

}  // namespace foliomake
