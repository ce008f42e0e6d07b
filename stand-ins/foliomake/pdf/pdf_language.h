// The language a PDF declares for its text: /Lang in its document catalog, which poppler's tools
// do not print.
#pragma once

#include <string>

namespace foliomake {

class InputFile;

// The catalog's /Lang as a language tag; "" when the PDF declares none, or none that can be read
// without a full PDF reader: in an encrypted file, or in an object stream not packed by Flate.
std::string PdfLanguage(const InputFile& pdf);

}  // namespace foliomake
