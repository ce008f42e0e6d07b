// Rich Text Format documents.
#pragma once

#include <string>

#include "page_content.h"

namespace foliomake {

// The document's text, paragraph by paragraph, and its pictures unless ignoreImages; throws
// ConversionError.
void ReadRtf(const std::string& path, bool ignoreImages, PageContent& content);

}  // namespace foliomake
