// The content parts of a Word document read into the model: the main document's body and the
// footnotes and endnotes it refers to.
#pragma once

#include <string>

#include "docx/docx_model.h"
#include "docx/docx_package.h"
#include "docx/docx_styles.h"

namespace foliomake {

// Reads the main part, whose relationships are given, and its notes parts, each parsed only while
// it is read; throws ConversionError for a part that is too large or no XML.
DocxDocument ReadDocxContent(const DocxPackage& package, const std::string& mainPart,
                             const Relationships& mainRelationships, const DocxStyles& styles);

}  // namespace foliomake
