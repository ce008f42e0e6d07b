// Reads a plain-text file in its own encoding; without a sign of one, as Latin-1.
#include "text/text_reader.h"

#include "input_file.h"
#include "text_encoding.h"

namespace foliomake {

void ReadText(const std::string& path, PageContent& content)
{
    // The file's bytes go as soon as they are decoded.
    const std::string text = DecodeDocument(ReadInputFile(path, kLargestDocument), "", "ISO-8859-1");
    ContentBudget budget("the text document " + path);
    content.AddText(text, budget);
}

}  // namespace foliomake
